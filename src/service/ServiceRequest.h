#pragma once
// Builds one admin service request from the connection facts: the address,
// the headers in their order and the envelope, with the three blocks from the client
// components.
#include "entry/ConnectionFacts.h"
#include "service/Transport.h"

#include <QString>
#include <optional>

namespace nlw::service {

using nlw::ConnectionFacts;

// The request, or nothing when a client component cannot be created or a member call fails.
// Never throws.
std::optional<HttpPost> buildServiceRequest(const QString& dataObject, const QString& serviceName,
                                            const QString& queryFragment,
                                            const ConnectionFacts& facts,
                                            const QString& namespaceBase);

} // namespace nlw::service
