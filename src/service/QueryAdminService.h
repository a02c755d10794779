#pragma once
// The wizard's one network operation: a query to the admin web service, answered as text.
#include "entry/ConnectionFacts.h"
#include "service/ServiceResult.h"

#include <QString>

namespace nlw::service {
struct HttpPost;
class RequestCancel;
} // namespace nlw::service

namespace nlw {

// Sends one NewQueryMethod request (query type "GetAdminLogicInfo") for the connection facts
// and returns the answer text, lines separated by CR LF, with why it failed when it did (the
// answer then "" when the request could not be made or the answer not read). Blocks until
// then, or until another thread cancels it by the given signal; never throws and shows
// nothing. The result goes back to the caller on its own thread, however many run at once.
ServiceResult queryAdminService(const QString& dataObject, const QString& serviceName,
                                const QString& queryFragment, const ConnectionFacts& facts,
                                service::RequestCancel* cancel = nullptr);
// The answer text of queryAdminService alone: "" on failure.
QString QueryAdminService(const QString& dataObject, const QString& serviceName,
                          const QString& queryFragment, const ConnectionFacts& facts,
                          service::RequestCancel* cancel = nullptr);

namespace service {
// The second half of queryAdminService: sends a built request and reads its answer.
ServiceResult sendServiceRequest(const HttpPost& post);
} // namespace service

} // namespace nlw
