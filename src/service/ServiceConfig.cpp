#include "service/ServiceConfig.h"

#include "service/Envelope.h"

#include <atomic>

namespace nlw::service {

namespace {
std::atomic<std::int64_t> answerCap{ServiceConfig::DefaultAnswerCapBytes};
constexpr int MaxTimeoutSeconds = 24 * 60 * 60;
} // namespace

ServiceConfig ServiceConfig::fromSettings(const Settings& settings)
{
    ServiceConfig config;
    config.namespaceBase =
        settings.text(QStringLiteral("ServiceNamespace"), QLatin1String(DefaultNamespaceBase));
    if (config.namespaceBase.isEmpty())
        config.namespaceBase = QLatin1String(DefaultNamespaceBase);
    config.connectTimeoutSeconds =
        settings.integer(QStringLiteral("ConnectTimeoutSeconds"), 10, 1, MaxTimeoutSeconds);
    config.totalTimeoutSeconds =
        settings.integer(QStringLiteral("TotalTimeoutSeconds"), 60, 1, MaxTimeoutSeconds);
    config.answerCapBytes = answerCap.load();
    return config;
}

ServiceConfig ServiceConfig::current()
{
    return fromSettings(Settings::load());
}

ScopedAnswerCap::ScopedAnswerCap(std::int64_t bytes) : previous_(answerCap.exchange(bytes)) {}

ScopedAnswerCap::~ScopedAnswerCap()
{
    answerCap.store(previous_);
}

} // namespace nlw::service
