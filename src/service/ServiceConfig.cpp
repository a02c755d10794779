#include "service/ServiceConfig.h"

#include "base/FileIdentity.h"
#include "host/LibraryFolder.h"
#include "service/Envelope.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <optional>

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

namespace {

// The settings as last read, and the state of the file they were read from.
struct KeptConfig {
    QString folder;
    QByteArray path;
    bool missing = false;
    FileIdentity identity;
    std::optional<ServiceConfig> config;
};
std::mutex keptMutex;
KeptConfig kept;

} // namespace

ServiceConfig ServiceConfig::current()
{
    // Every request asks for the settings: the file is read again only when its identity
    // changed (or it changed too recently to tell), so that an edit counts at once.
    const QString folder = libraryFolder();
    QByteArray path;
    {
        std::lock_guard lock(keptMutex);
        if (kept.folder != folder || kept.path.isEmpty()) {
            kept = KeptConfig{};
            kept.folder = folder;
            kept.path =
                QFile::encodeName(folder + QLatin1Char('/') + QLatin1String(Settings::FileName));
        }
        path = kept.path;
    }
    struct stat info {};
    const bool found = !folder.isEmpty() && ::stat(path.constData(), &info) == 0;
    const bool missing = folder.isEmpty() || (!found && (errno == ENOENT || errno == ENOTDIR));
    const FileIdentity identity = found ? FileIdentity::of(info) : FileIdentity();
    {
        std::lock_guard lock(keptMutex);
        if (kept.folder == folder && kept.config && (missing || found) && kept.missing == missing &&
            (missing || kept.identity == identity)) {
            ServiceConfig config = *kept.config;
            config.answerCapBytes = answerCap.load();
            return config;
        }
    }
    ServiceConfig config = fromSettings(Settings::load());
    // Read after the file was looked at: a change in between shows in the next look.
    if (missing || (found && identity.isSettled())) {
        std::lock_guard lock(keptMutex);
        if (kept.folder == folder) {
            kept.missing = missing;
            kept.identity = identity;
            kept.config = config;
        }
    }
    return config;
}

ScopedAnswerCap::ScopedAnswerCap(std::int64_t bytes) : previous_(answerCap.exchange(bytes)) {}

ScopedAnswerCap::~ScopedAnswerCap()
{
    answerCap.store(previous_);
}

} // namespace nlw::service
