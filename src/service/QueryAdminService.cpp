#include "service/QueryAdminService.h"

#include "service/AnswerReader.h"
#include "service/ServiceConfig.h"
#include "service/ServiceRequest.h"
#include "service/Transport.h"

namespace nlw {

namespace service {

namespace {
QString sendWith(const HttpPost& post, const ServiceConfig& config)
{
    if (!config.problem.isEmpty())
        return QString(); // nothing goes out with settings that could not be used
    HttpAnswer answer = postRequest(
        post, {config.connectTimeoutSeconds, config.totalTimeoutSeconds, config.answerCapBytes});
    // A failed read leaves the answer text as it started: empty.
    return answer.ok ? readAnswer(std::move(answer.body), config.answerCapBytes) : QString();
}
} // namespace

QString sendServiceRequest(const HttpPost& post)
{
    try {
        return sendWith(post, ServiceConfig::current());
    } catch (...) {
        return QString();
    }
}

} // namespace service

QString QueryAdminService(const QString& dataObject, const QString& serviceName,
                          const QString& queryFragment)
{
    try {
        const service::ServiceConfig config = service::ServiceConfig::current();
        if (!config.problem.isEmpty())
            return QString();
        const auto post =
            service::buildServiceRequest(dataObject, serviceName, queryFragment,
                                         service::currentConnectionFacts(), config.namespaceBase);
        if (!post)
            return QString();
        return service::sendWith(*post, config);
    } catch (...) {
        return QString();
    }
}

} // namespace nlw
