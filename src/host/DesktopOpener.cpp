#include "host/DesktopOpener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

namespace nlw {

namespace {
// An opener still running after this long runs the browser it started: the page is showing.
constexpr int kOpenerVerdictMs = 10000;

// A web page, or a local HTML page: the opener would start whatever program a local file of
// another kind belongs to.
bool isBrowserAddress(const QUrl& url)
{
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return !url.host().isEmpty();
    const QString path = url.path().toLower();
    return scheme == u"file" && (path.endsWith(u".htm") || path.endsWith(u".html"));
}
} // namespace

void openWithDesktopOpener(const QUrl& url, OpenedReport report)
{
    if (!isBrowserAddress(url)) {
        report(false);
        return;
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        report(QDesktopServices::openUrl(url));
        return;
    }

    // No parent: the opener may outlive every window, and a QProcess that is destroyed kills
    // its process, which may be the browser itself. It goes when the opener ends.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({QString::fromLatin1(url.toEncoded())});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);

    auto pending = std::make_shared<OpenedReport>(std::move(report));
    const auto tell = [pending](bool opened) {
        if (!*pending)
            return;
        const OpenedReport once = std::move(*pending);
        *pending = nullptr;
        once(opened);
    };
    QObject::connect(process, &QProcess::finished, process,
                     [process, tell](int exitCode, QProcess::ExitStatus status) {
                         tell(status == QProcess::NormalExit && exitCode == 0);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, tell](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         tell(false);
                         process->deleteLater();
                     });
    QTimer::singleShot(kOpenerVerdictMs, process, [tell] { tell(true); });
    process->start();
}

} // namespace nlw
