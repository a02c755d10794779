#pragma once
// The wizard's one network operation: a query to the admin web service, answered as text.
#include "entry/ConnectionFacts.h"

#include <QString>

namespace nlw::service {
struct HttpPost;
class RequestCancel;
} // namespace nlw::service

namespace nlw {

// Sends one NewQueryMethod request (query type "GetAdminLogicInfo") for the connection facts
// and returns the answer text, lines separated by CR LF; ""
// when the request could not be made or the answer not read. Blocks until then, or until
// another thread cancels it by the given signal ("" too); never throws and shows nothing.
QString QueryAdminService(const QString& dataObject, const QString& serviceName,
                          const QString& queryFragment, const ConnectionFacts& facts,
                          service::RequestCancel* cancel = nullptr);

namespace service {
// The second half of QueryAdminService: sends a built request and reads its answer.
QString sendServiceRequest(const HttpPost& post);
} // namespace service

} // namespace nlw
