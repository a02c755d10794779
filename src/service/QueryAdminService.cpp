#include "service/QueryAdminService.h"

#include "base/Logging.h"

#include "service/AnswerReader.h"
#include "service/ServiceConfig.h"
#include "service/ServiceRequest.h"
#include "service/Transport.h"

#include <exception>

namespace nlw {

namespace service {

namespace {
// Nothing goes out with settings that could not be used.
bool refusedBySettings(const ServiceConfig& config, ServiceResult& result)
{
    if (config.problem.isEmpty())
        return false;
    result.failure = config.problem + QStringLiteral(": nothing was sent");
    return true;
}

ServiceResult sendWith(const HttpPost& post, const ServiceConfig& config,
                       RequestCancel* cancel = nullptr)
{
    ServiceResult result;
    if (refusedBySettings(config, result))
        return result;
    HttpAnswer answer = postRequest(
        post, {config.connectTimeoutSeconds, config.totalTimeoutSeconds, config.answerCapBytes},
        cancel);
    result.failure = answer.failure;
    result.facts = answer.facts;
    // A failed read leaves the answer text as it started: empty.
    if (!answer.ok)
        return result;
    QString refusal;
    result.answer = readAnswer(std::move(answer.body), config.answerCapBytes, &refusal);
    if (!refusal.isEmpty())
        result.failure = refusal;
    return result;
}

// The caller may see a failed request only as "" (the UDF tab as an empty list): its reason
// goes to the log as the request ends.
ServiceResult logFailure(ServiceResult result)
{
    if (result.failure.isEmpty())
        return result;
    // Failures of the steps around the transfer (settings, building, reading) are of no kind
    // of their own.
    if (result.facts.kind == FailureFacts::Kind::None)
        result.facts = {FailureFacts::Kind::Other, 0, 0};
    qCWarning(logService).noquote() << "service request:" << result.failure;
    return result;
}

// Runs a step of a request; what it throws becomes the result's failure.
template <class Step> ServiceResult guarded(Step step)
{
    try {
        return step();
    } catch (const std::exception& e) {
        return {QString(), QString::fromLocal8Bit(e.what()), {FailureFacts::Kind::Other, 0, 0}};
    } catch (...) {
        return {QString(), QStringLiteral("the request failed"), {FailureFacts::Kind::Other, 0, 0}};
    }
}

ServiceResult queryOnce(const QString& dataObject, const QString& serviceName,
                        const QString& queryFragment, const ConnectionFacts& facts,
                        RequestCancel* cancel)
{
    return guarded([&] {
        const ServiceConfig config = ServiceConfig::current();
        ServiceResult result;
        if (refusedBySettings(config, result))
            return result;
        const auto post = buildServiceRequest(dataObject, serviceName, queryFragment, facts,
                                              config.namespaceBase);
        if (!post) {
            result.failure =
                QStringLiteral("the request could not be built: a client component failed");
            return result;
        }
        return sendWith(*post, config, cancel);
    });
}
} // namespace

ServiceResult sendServiceRequest(const HttpPost& post)
{
    return logFailure(guarded([&] { return sendWith(post, ServiceConfig::current()); }));
}

} // namespace service

ServiceResult queryAdminService(const QString& dataObject, const QString& serviceName,
                                const QString& queryFragment, const ConnectionFacts& facts,
                                service::RequestCancel* cancel)
{
    return service::logFailure(
        service::queryOnce(dataObject, serviceName, queryFragment, facts, cancel));
}

QString QueryAdminService(const QString& dataObject, const QString& serviceName,
                          const QString& queryFragment, const ConnectionFacts& facts,
                          service::RequestCancel* cancel)
{
    return queryAdminService(dataObject, serviceName, queryFragment, facts, cancel).answer;
}

} // namespace nlw
