/*
 * Installs the extension with unopkg into a temporary profile, copies that profile to where an
 * office will look for it, and then lets a test drive and inspect the running office.
 * startOfficeWithExtension is the entry point: it points the process environment at the test's
 * hook and settings, passes installExtension's function on as the office's profile preparation,
 * and restores the environment. The remaining helpers send commands through a document's frame
 * over UNO, or read process state from /proc. Setup failures travel as AutomationError until
 * startOfficeWithExtension turns them into a test failure.
 */
#include "ExtensionTestSupport.h"

#ifdef NLW_OXT_FILE

#include "host/calc/UnoStrings.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XDispatchProvider.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/util/URLTransformer.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <unistd.h>

namespace nlw::calc::test {

using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;

// A const at namespace scope has internal linkage by default; the extern declaration in the
// included header is what lets other test sources link to this one.
const QStringList CommandUrls = {QStringLiteral("vnd.norvo.logicwiz:StatementWizard"),
                                 QStringLiteral("vnd.norvo.logicwiz:ComposeForModule"),
                                 QStringLiteral("vnd.norvo.logicwiz:WriteText")};

namespace {

// unopkg refuses to run as root for a user profile; the test then installs as nobody into a
// staging profile that nobody may write, and the office (as root) uses a copy of it.
void runUnopkg(const QStringList& args, const QString& stage)
{
    QString program = QStringLiteral(NLW_LIBREOFFICE_PROGRAM_DIR "/unopkg");
    QStringList all = args;
    all << QStringLiteral("-env:UserInstallation=") +
               QUrl::fromLocalFile(stage + QStringLiteral("/profile")).toString();
    // As root the command is wrapped, giving "setpriv --reuid=65534 --regid=65534 --clear-groups
    // -- .../unopkg add ...". The "--" keeps setpriv from reading unopkg's options as its own.
    if (::geteuid() == 0) {
        all.prepend(program);
        all = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                          QStringLiteral("--clear-groups"), QStringLiteral("--")} +
              all;
        program = QStringLiteral("setpriv");
    }
    QProcess unopkg;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Home and temporary files go into the stage too, because it is the folder handed to the
    // unprivileged user.
    env.insert(QStringLiteral("HOME"), stage);
    env.insert(QStringLiteral("TMPDIR"), stage + QStringLiteral("/tmp"));
    unopkg.setProcessEnvironment(env);
    unopkg.start(program, all);
    // waitForFinished is also false when the program could not be started, so the message carries
    // errorString beside the output.
    if (!unopkg.waitForFinished(60000) || unopkg.exitStatus() != QProcess::NormalExit ||
        unopkg.exitCode() != 0)
        throw AutomationError(QStringLiteral("unopkg %1 failed: %2 %3")
                                  .arg(args.join(u' '), QString::fromLocal8Bit(unopkg.readAll()),
                                       unopkg.errorString()));
}

} // namespace

// The stage lives only for one call of the returned function, so the profile has to be copied out
// before that call ends.
std::function<void(const QString&)> installExtension(bool removeAgain)
{
    return [removeAgain](const QString& profileDir) {
        QTemporaryDir stage;
        if (!stage.isValid() || !QDir().mkpath(stage.path() + QStringLiteral("/tmp")) ||
            !QDir().mkpath(stage.path() + QStringLiteral("/profile")))
            throw AutomationError(QStringLiteral("no staging folder for unopkg"));
        // QTemporaryDir creates a folder only its owner can enter, here root. The empty suffix
        // hands over the stage itself, the other two its subfolders.
        if (::geteuid() == 0) {
            for (const char* sub : {"", "/tmp", "/profile"}) {
                const QByteArray path = QFile::encodeName(stage.path() + QLatin1String(sub));
                if (::chown(path.constData(), 65534, 65534) != 0)
                    throw AutomationError(
                        QStringLiteral("cannot hand %1 to nobody").arg(QString::fromUtf8(path)));
            }
        }
        // The -s option suppresses a licence prompt, which would otherwise wait for an answer in
        // an unattended run.
        runUnopkg({QStringLiteral("add"), QStringLiteral("-s"), QStringLiteral(NLW_OXT_FILE)},
                  stage.path());
        if (removeAgain)
            runUnopkg({QStringLiteral("remove"), QStringLiteral("com.norvo.logicwiz")},
                      stage.path());
        QProcess copy;
        // The trailing "/." copies the contents of the profile, hidden files included, rather than
        // a folder named profile inside profileDir.
        copy.start(QStringLiteral("cp"),
                   {QStringLiteral("-R"), stage.path() + QStringLiteral("/profile/."), profileDir});
        if (!copy.waitForFinished(30000) || copy.exitCode() != 0)
            throw AutomationError(QStringLiteral("copying the profile failed"));
    };
}

Reference<css::frame::XFrame> frameOf(const CalcWorkbook& book)
{
    Reference<css::frame::XModel> model(book.document(), UNO_QUERY_THROW);
    return model->getCurrentController()->getFrame();
}

bool accepted(CalcOffice& office, const CalcWorkbook& book, const QString& command)
{
    css::util::URL url;
    url.Complete = toOUString(command);
    // parseStrict fills the URL's parts, such as protocol and path, from Complete; dispatch
    // providers look at those parts.
    css::util::URLTransformer::create(office.link()->context())->parseStrict(url);
    Reference<css::frame::XDispatchProvider> provider(frameOf(book), UNO_QUERY_THROW);
    return provider->queryDispatch(url, "_self", 0).is();
}

void dispatch(CalcOffice& office, const CalcWorkbook& book, const QString& command)
{
    Reference<css::frame::XDispatchProvider> provider(frameOf(book), UNO_QUERY_THROW);
    // The helper parses the URL and looks up the dispatch itself. Its result is dropped, so a test
    // that must know whether a command is taken calls accepted.
    css::frame::DispatchHelper::create(office.link()->context())
        ->executeDispatch(provider, toOUString(command), "_self", 0, {});
}

QString runtimeId(const CalcWorkbook& book)
{
    Reference<css::beans::XPropertySet> properties(book.document(), UNO_QUERY_THROW);
    rtl::OUString id;
    properties->getPropertyValue("RuntimeUID") >>= id;
    return toQString(id);
}

QStringList commandLineOf(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Arguments are NUL-terminated, so "a\0-b\0" splits into "a", "-b" and an empty last word,
    // which is removed. Empty arguments in the middle stay.
    QStringList words = QString::fromLocal8Bit(file.readAll()).split(QChar(0));
    if (!words.isEmpty() && words.last().isEmpty())
        words.removeLast();
    return words;
}

bool officeHasDesktopPart()
{
    for (const char* plugin : {"libvclplug_genlo.so", "libvclplug_gtk3lo.so", "libvclplug_kf5lo.so",
                               "libvclplug_qt5lo.so", "libvclplug_gtk4lo.so"})
        if (QFileInfo::exists(QStringLiteral(NLW_LIBREOFFICE_PROGRAM_DIR "/") +
                              QLatin1String(plugin)))
            return true;
    return false;
}

bool processGone(pid_t pid)
{
    // The office reaps its child; a zombie counts as gone too.
    QFile status(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return true;
    const QByteArray stat = status.readAll();
    // The name in parentheses may itself hold spaces or parentheses, so the last one counts: in
    // "42 (a) b) Z 1" it is at index 8, and the state letter at 10.
    const qsizetype close = stat.lastIndexOf(')');
    return close > 0 && stat.mid(close + 2, 1) == "Z";
}

std::shared_ptr<CalcOffice> startOfficeWithExtension(CalcOffice::Options options, bool removeAgain,
                                                     const QString& driverPath,
                                                     const QString& configDir)
{
    const QByteArray hook = qgetenv("LOGICWIZ_TEST_DRIVER");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    const QByteArray path = qgetenv("PATH");
    qputenv("LOGICWIZ_TEST_DRIVER", QFile::encodeName(driverPath));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configDir));
    // The extension installed into a profile finds logicwiz on the office's PATH: this build's.
    qputenv("PATH", NLW_BINARY_DIR "/bin:" + path);
    // options is a by-value copy, so the caller's own prepareProfile is left as it was.
    options.prepareProfile = installExtension(removeAgain);
    std::shared_ptr<CalcOffice> office;
    try {
        office = CalcOffice::start(options);
    } catch (const AutomationError& e) {
        // The exception stops here so that the environment below is restored; the caller then gets
        // a null pointer and must check it.
        ADD_FAILURE() << e.message().toStdString();
    }
    qputenv("LOGICWIZ_TEST_DRIVER", hook);
    qputenv("XDG_CONFIG_HOME", config);
    qputenv("PATH", path);
    // qputenv with an empty value may leave the variable set but empty, so one that was absent
    // before is removed again.
    if (hook.isEmpty())
        qunsetenv("LOGICWIZ_TEST_DRIVER");
    if (config.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    return office;
}

} // namespace nlw::calc::test

#endif // NLW_OXT_FILE
