#include "service/ServiceConfig.h"

#include "base/FileIdentity.h"
#include "service/Envelope.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <optional>
#include <vector>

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

// What a settings file looked like when it was read: missing, or there with an identity.
struct FileState {
    bool missing = false;
    bool found = false;
    FileIdentity identity;

    bool operator==(const FileState&) const = default;
    // Whether a later change is certain to show as another state.
    bool settled() const { return missing || (found && identity.isSettled()); }

    static FileState of(const QByteArray& path)
    {
        FileState state;
        struct stat info {};
        state.found = ::stat(path.constData(), &info) == 0;
        state.missing = !state.found && (errno == ENOENT || errno == ENOTDIR);
        if (state.found)
            state.identity = FileIdentity::of(info);
        return state;
    }
};

// The settings as last read, and the state of the files they were read from.
struct KeptConfig {
    QStringList files;
    std::vector<FileState> states;
    std::optional<ServiceConfig> config;
};
std::mutex keptMutex;
KeptConfig kept;

} // namespace

ServiceConfig ServiceConfig::current()
{
    // Every request asks for the settings: the files are read again only when the identity of
    // one changed (or changed too recently to tell), so that an edit counts at once.
    const QStringList files = Settings::files();
    std::vector<FileState> states;
    states.reserve(size_t(files.size()));
    for (const QString& file : files)
        states.push_back(FileState::of(QFile::encodeName(file)));
    const bool allSettled =
        std::all_of(states.begin(), states.end(), [](const FileState& s) { return s.settled(); });
    const bool allKnown = std::all_of(states.begin(), states.end(),
                                      [](const FileState& s) { return s.missing || s.found; });
    {
        std::lock_guard lock(keptMutex);
        if (kept.config && allKnown && kept.files == files && kept.states == states) {
            ServiceConfig config = *kept.config;
            config.answerCapBytes = answerCap.load();
            return config;
        }
    }
    ServiceConfig config = fromSettings(Settings::load());
    // Read after the files were looked at: a change in between shows in the next look.
    std::lock_guard lock(keptMutex);
    if (allSettled)
        kept = KeptConfig{files, std::move(states), config};
    else
        kept = KeptConfig{};
    return config;
}

ScopedAnswerCap::ScopedAnswerCap(std::int64_t bytes) : previous_(answerCap.exchange(bytes)) {}

ScopedAnswerCap::~ScopedAnswerCap()
{
    answerCap.store(previous_);
}

} // namespace nlw::service
