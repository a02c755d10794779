#include "service/ServiceConfig.h"

#include "service/Envelope.h"

#include <algorithm>
#include <atomic>

namespace nlw::service {

namespace {
std::atomic<std::int64_t> answerCap{ServiceConfig::DefaultAnswerCapBytes};
constexpr int MaxTimeoutSeconds = 24 * 60 * 60;

// The namespace goes into the SOAPAction header: a CR or LF there would end the header and
// start one of the setting's choosing.
bool holdsControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}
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
    if (!settings.problem().isEmpty())
        config.problem = settings.problem();
    else if (holdsControlCharacter(config.namespaceBase))
        config.problem = QStringLiteral("the setting ServiceNamespace holds a line break or "
                                        "another control character");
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
