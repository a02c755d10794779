#include "service/QueryAdminService.h"

#include "base/Logging.h"

#include "service/AnswerReader.h"
#include "service/ServiceConfig.h"
#include "service/ServiceFailure.h"
#include "service/ServiceRequest.h"
#include "service/Transport.h"

#include <exception>

namespace nlw {

namespace service {

namespace {
// Nothing goes out with settings that could not be used.
bool refusedBySettings(const ServiceConfig& config)
{
    if (config.problem.isEmpty())
        return false;
    setServiceFailure(config.problem + QStringLiteral(": nothing was sent"));
    return true;
}

QString sendWith(const HttpPost& post, const ServiceConfig& config, RequestCancel* cancel = nullptr)
{
    if (refusedBySettings(config))
        return QString();
    HttpAnswer answer = postRequest(
        post, {config.connectTimeoutSeconds, config.totalTimeoutSeconds, config.answerCapBytes},
        cancel);
    // A failed read leaves the answer text as it started: empty.
    if (!answer.ok)
        return QString();
    QString refusal;
    const QString text = readAnswer(std::move(answer.body), config.answerCapBytes, &refusal);
    if (!refusal.isEmpty())
        setServiceFailure(refusal);
    return text;
}

// The caller sees a failed request as "" (the UDF tab as an empty list): its reason goes to the
// log as the request ends.
QString logFailure(QString text)
{
    if (const QString failure = lastServiceFailure(); !failure.isEmpty())
        qCWarning(logService).noquote() << "service request:" << failure;
    return text;
}

QString sendOnce(const HttpPost& post)
{
    clearServiceFailure();
    try {
        return sendWith(post, ServiceConfig::current());
    } catch (const std::exception& e) {
        service::setServiceFailure(QString::fromLocal8Bit(e.what()));
        return QString();
    } catch (...) {
        service::setServiceFailure(QStringLiteral("the request failed"));
        return QString();
    }
}

QString queryOnce(const QString& dataObject, const QString& serviceName,
                  const QString& queryFragment, const ConnectionFacts& facts, RequestCancel* cancel)
{
    clearServiceFailure();
    try {
        const service::ServiceConfig config = service::ServiceConfig::current();
        if (service::refusedBySettings(config))
            return QString();
        const auto post = service::buildServiceRequest(dataObject, serviceName, queryFragment,
                                                       facts, config.namespaceBase);
        if (!post) {
            service::setServiceFailure(
                QStringLiteral("the request could not be built: a client component failed"));
            return QString();
        }
        return service::sendWith(*post, config, cancel);
    } catch (const std::exception& e) {
        service::setServiceFailure(QString::fromLocal8Bit(e.what()));
        return QString();
    } catch (...) {
        service::setServiceFailure(QStringLiteral("the request failed"));
        return QString();
    }
}
} // namespace

QString sendServiceRequest(const HttpPost& post)
{
    return logFailure(sendOnce(post));
}

} // namespace service

QString QueryAdminService(const QString& dataObject, const QString& serviceName,
                          const QString& queryFragment, const ConnectionFacts& facts,
                          service::RequestCancel* cancel)
{
    return service::logFailure(
        service::queryOnce(dataObject, serviceName, queryFragment, facts, cancel));
}

} // namespace nlw
