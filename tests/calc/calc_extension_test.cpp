// The office extension logicwiz.oxt, as a user gets it: installed with unopkg into a fresh
// profile before the office starts, its commands are in Calc's add-on configuration and accepted
// by the office's dispatch; StatementWizard starts a real logicwiz outside the office, attached
// to that office and document, which is driven through its test hook (input events on its own
// windows, offscreen) until a statement lands in the cell; a second command starts no second
// process; closing the document ends it; a killed logicwiz leaves the office running and the
// next command starts a new one; and unopkg remove takes the commands away again.
#include "CalcTestSupport.h"
#include "ExtensionTestSupport.h"
#include "ToolRun.h"
#include "demohost/HostOptions.h"

// Built only with the extension (the Calc host and logicwiz).
#ifdef NLW_OXT_FILE

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <csignal>
#include <cstring>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nlw::calc::test {
namespace {

using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

// The URLs under a node of the add-on configuration: entries, their submenus, and the items of
// a toolbar (a node without a URL of its own).
void collectUrls(const Reference<css::container::XNameAccess>& node, QStringList& urls)
{
    for (const rtl::OUString& name : node->getElementNames()) {
        Reference<css::container::XNameAccess> child(node->getByName(name), UNO_QUERY);
        if (!child.is())
            continue;
        rtl::OUString url;
        if (!child->hasByName("URL")) {
            collectUrls(child, urls);
            continue;
        }
        if ((child->getByName("URL") >>= url) && !url.isEmpty())
            urls << toQString(url);
        if (child->hasByName("Submenu")) {
            Reference<css::container::XNameAccess> submenu(child->getByName("Submenu"), UNO_QUERY);
            if (submenu.is())
                collectUrls(submenu, urls);
        }
    }
}

std::string addonUrls(CalcOffice& office, const char* set)
{
    auto provider = css::configuration::theDefaultProvider::get(office.link()->context());
    css::beans::PropertyValue path;
    path.Name = "nodepath";
    path.Value <<= rtl::OUString::createFromAscii(
        (std::string("/org.openoffice.Office.Addons/AddonUI/") + set).c_str());
    Sequence<Any> args(1);
    args.getArray()[0] <<= path;
    Reference<css::container::XNameAccess> root(
        provider->createInstanceWithArguments("com.sun.star.configuration.ConfigurationAccess",
                                              args),
        UNO_QUERY_THROW);
    QStringList urls;
    collectUrls(root, urls);
    return urls.join(u' ').toStdString();
}

class CalcExtensionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFileInfo::exists(QStringLiteral(NLW_OXT_FILE))) << NLW_OXT_FILE;
    }
    // The office's environment reaches logicwiz: the test hook, and settings of its own.
    void startOffice(bool removeAgain)
    {
        office = startOfficeWithExtension({}, removeAgain, dir.filePath(QStringLiteral("driver")),
                                          dir.filePath(QStringLiteral("config")));
    }
    void TearDown() override
    {
        if (office)
            office->shutdown();
    }

    QTemporaryDir dir;
    std::shared_ptr<CalcOffice> office;
};

TEST_F(CalcExtensionTest, InstalledCommandsRunTheWizardInALogicwizOfTheirOwn)
{
    DriverServer driver(dir.filePath(QStringLiteral("driver")));
    ASSERT_TRUE(driver.listening());
    startOffice(false);
    ASSERT_TRUE(office);

    // The menu entries under Tools > Add-Ons, the toolbar button, and the dispatch of each.
    EXPECT_EQ(addonUrls(*office, "AddonMenu"), CommandUrls.join(u' ').toStdString());
    EXPECT_EQ(addonUrls(*office, "OfficeToolBar"), CommandUrls.first().toStdString());
    auto book = office->newDocument();
    for (const QString& url : CommandUrls)
        EXPECT_TRUE(accepted(*office, *book, url)) << url.toStdString();
    EXPECT_FALSE(accepted(*office, *book, QStringLiteral("vnd.norvo.logicwiz:Format")));

    // StatementWizard: logicwiz attaches to this office (a private pipe) and this document.
    dispatch(*office, *book, CommandUrls[0]);
    const pid_t first = driver.nextWizard();
    ASSERT_GT(first, 0);
    EXPECT_EQ(::getpgid(first), office->processGroup()) << "started by the office";
    const QStringList args = commandLineOf(first);
    EXPECT_TRUE(args.contains(runtimeId(*book))) << args.join(u' ').toStdString();
    const qsizetype connect = args.indexOf(QStringLiteral("--calc-connect"));
    ASSERT_GE(connect, 0);
    EXPECT_TRUE(args.value(connect + 1).startsWith(QLatin1String("pipe,name=nlw_logicwiz_")));
    EXPECT_NE(args.value(connect + 1), office->connection());

    // A statement through the wizard's windows lands in the document's active cell.
    for (const char* step :
         {"tab frmPasteLogicFnc SSTab1 0", "select frmPasteLogicFnc funcCategory Focus",
          "select frmPasteLogicFnc funcSubCategory FOCUS.KEEP", "click frmPasteLogicFnc cmdNext",
          "type LGF05 txtLGF05Val CalcScope", "click LGF05 cmdOk"})
        ASSERT_EQ(driver.request(QString::fromLatin1(step)), QStringLiteral("ok")) << step;
    EXPECT_TRUE(waitFor(
        [&] { return cellText(*book, 1, 1) == QLatin1String("FOCUS.KEEP CalcScope"); }, 10000))
        << cellText(*book, 1, 1).toStdString();

    // A second command brings the open wizard forward instead of starting another logicwiz.
    dispatch(*office, *book, CommandUrls[0]);
    EXPECT_TRUE(waitFor(
        [&] { return driver.request(QStringLiteral("status")) == "ok commands=2 fronted=1"; },
        10000));
    EXPECT_FALSE(driver.anotherWizardConnected());

    // Closing the document closes the wizard, and logicwiz ends.
    book->close();
    EXPECT_TRUE(driver.disconnected(10000));
    EXPECT_TRUE(waitFor([&] { return processGone(first); }, 10000));

    // The next command starts a new logicwiz: Write text into a new document.
    auto second = office->newDocument();
    dispatch(*office, *second, CommandUrls[2]);
    const pid_t writer = driver.nextWizard();
    ASSERT_GT(writer, 0);
    EXPECT_NE(writer, first);
    ASSERT_EQ(driver.request(QStringLiteral("type WriteTextDialog writeText Written")), "ok");
    ASSERT_EQ(driver.request(QStringLiteral("click WriteTextDialog write")), "ok");
    EXPECT_TRUE(waitFor([&] { return cellText(*second, 1, 1) == QLatin1String("Written"); }, 10000))
        << cellText(*second, 1, 1).toStdString();
    EXPECT_TRUE(driver.disconnected(10000)) << "ends with its last window";

    // Compose for another module: the wizard is modal, and the statement comes back in a window
    // instead of landing in a cell.
    dispatch(*office, *second, CommandUrls[1]);
    const pid_t composer = driver.nextWizard();
    ASSERT_GT(composer, 0);
    for (const char* step :
         {"tab frmPasteLogicFnc SSTab1 0", "select frmPasteLogicFnc funcCategory Focus",
          "select frmPasteLogicFnc funcSubCategory FOCUS.KEEP", "click frmPasteLogicFnc cmdNext",
          "type LGF05 txtLGF05Val ModuleScope", "click LGF05 cmdOk"})
        ASSERT_EQ(driver.request(QString::fromLatin1(step)), QStringLiteral("ok")) << step;
    EXPECT_EQ(driver.request(QStringLiteral("text ModuleResultDialog moduleResultText")),
              QStringLiteral("ok FOCUS.KEEP ModuleScope"));
    EXPECT_EQ(driver.request(QStringLiteral("click ModuleResultDialog close")), "ok");
    EXPECT_TRUE(driver.disconnected(10000));
    EXPECT_EQ(cellText(*second, 2, 1), QString());

    // A logicwiz that crashes leaves the office running; the next command starts a new one.
    dispatch(*office, *second, CommandUrls[0]);
    const pid_t crashing = driver.nextWizard();
    ASSERT_GT(crashing, 0);
    ASSERT_EQ(driver.request(QStringLiteral("wait frmPasteLogicFnc")), "ok");
    ASSERT_EQ(::kill(crashing, SIGKILL), 0);
    EXPECT_TRUE(driver.disconnected(10000));
    EXPECT_TRUE(office->alive());
    EXPECT_EQ(cellText(*second, 1, 1), QStringLiteral("Written"));
    dispatch(*office, *second, CommandUrls[0]);
    const pid_t restarted = driver.nextWizard();
    ASSERT_GT(restarted, 0);
    EXPECT_NE(restarted, crashing);
    EXPECT_EQ(driver.request(QStringLiteral("wait frmPasteLogicFnc")), "ok");

    // Quitting the office ends logicwiz with it; the office does not wait for it.
    QElapsedTimer quitting;
    quitting.start();
    office->shutdown();
    EXPECT_LT(quitting.elapsed(), 8000) << "ended by its own terminate, not killed";
    EXPECT_TRUE(driver.disconnected(10000));
    EXPECT_TRUE(waitFor([&] { return processGone(restarted); }, 10000));
}
// What a process of user uid meets at the socket file path: "bridge" when the office's bridge
// talks to it (its first message arrives), "closed" when the connection is shut without a word,
// "refused" when it cannot connect at all.
std::string whatPeerMeets(const std::string& path, uid_t uid)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // The child of a threaded process: only async-signal-safe calls from here on.
        if (uid != ::geteuid() &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(uid, uid, uid) != 0 ||
             ::setresuid(uid, uid, uid) != 0))
            ::_exit(4);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            ::_exit(3);
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 10000) != 1)
            ::_exit(2);
        char byte;
        ::_exit(::recv(fd, &byte, 1, 0) > 0 ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return "lost";
    switch (WEXITSTATUS(status)) {
    case 0:
        return "bridge";
    case 1:
        return "closed";
    case 3:
        return "refused";
    default:
        return "no answer";
    }
}

// Started under umask 000, the office would make the private pipe's socket world-writable:
// it is the user's only, and a connection from another user's process gets no bridge.
TEST_F(CalcExtensionTest, ThePrivatePipeIsTheUsersOnlyWhateverTheUmask)
{
    DriverServer driver(dir.filePath(QStringLiteral("driver")));
    ASSERT_TRUE(driver.listening());
    const mode_t umaskBefore = ::umask(0);
    startOffice(false);
    ::umask(umaskBefore);
    ASSERT_TRUE(office);
    auto book = office->newDocument();
    dispatch(*office, *book, CommandUrls[0]);
    const pid_t wizard = driver.nextWizard();
    ASSERT_GT(wizard, 0);
    const QStringList args = commandLineOf(wizard);
    const QString pipe = args.value(args.indexOf(QStringLiteral("--calc-connect")) + 1);
    ASSERT_TRUE(pipe.startsWith(QLatin1String("pipe,name="))) << pipe.toStdString();
    const std::string path = QStringLiteral("/tmp/OSL_PIPE_%1_%2")
                                 .arg(::getuid())
                                 .arg(pipe.section(QLatin1Char('='), 1))
                                 .toStdString();
    struct stat socketFile {};
    ASSERT_EQ(::lstat(path.c_str(), &socketFile), 0) << path;
    EXPECT_TRUE(S_ISSOCK(socketFile.st_mode));
    EXPECT_EQ(socketFile.st_mode & 07777, 0600u);
    EXPECT_EQ(whatPeerMeets(path, ::geteuid()), "bridge");

    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's connection needs root to be tried";
    const uid_t nobody = 65534;
    EXPECT_EQ(whatPeerMeets(path, nobody), "refused");
    // As if it had connected before the mode was narrowed: still no bridge.
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    EXPECT_EQ(whatPeerMeets(path, nobody), "closed");
    EXPECT_EQ(whatPeerMeets(path, ::geteuid()), "bridge") << "the owner is still served";
    EXPECT_EQ(driver.request(QStringLiteral("wait frmPasteLogicFnc")), "ok");
}

TEST_F(CalcExtensionTest, ACommandFromASecondDocumentGetsAWizardOfItsOwnAndAModuleCommandSaysWhyNot)
{
    DriverServer driver(dir.filePath(QStringLiteral("driver")));
    ASSERT_TRUE(driver.listening());
    startOffice(false);
    ASSERT_TRUE(office);
    auto first = office->newDocument();
    auto second = office->newDocument();

    // The wizard opens on the first document, a page with a value typed.
    dispatch(*office, *first, CommandUrls[0]);
    const pid_t wizard = driver.nextWizard();
    ASSERT_GT(wizard, 0);
    for (const char* step :
         {"tab frmPasteLogicFnc SSTab1 0", "select frmPasteLogicFnc funcCategory Focus",
          "select frmPasteLogicFnc funcSubCategory FOCUS.KEEP", "click frmPasteLogicFnc cmdNext",
          "type LGF05 txtLGF05Val Kept"})
        ASSERT_EQ(driver.request(QString::fromLatin1(step)), QStringLiteral("ok")) << step;
    const QString firstTitle = driver.request(QStringLiteral("title LGF05"));
    EXPECT_TRUE(firstTitle.endsWith(first->name())) << firstTitle.toStdString();

    // The second document's command: the same logicwiz opens a wizard of that document's own,
    // naming it, which pastes there; the first document's page keeps its value and its name.
    dispatch(*office, *second, CommandUrls[0]);
    for (const char* step :
         {"wait frmPasteLogicFnc", "tab frmPasteLogicFnc SSTab1 0",
          "select frmPasteLogicFnc funcCategory Steps",
          "select frmPasteLogicFnc funcSubCategory STEP.SKIPWHEN", "click frmPasteLogicFnc cmdNext",
          "type LGF03 dimName There", "click LGF03 cmdOk"})
        ASSERT_EQ(driver.request(QString::fromLatin1(step)), QStringLiteral("ok")) << step;
    EXPECT_FALSE(driver.anotherWizardConnected());
    EXPECT_TRUE(waitFor(
        [&] { return cellText(*second, 1, 1) == QLatin1String("STEP.SKIPWHEN=There"); }, 10000))
        << cellText(*second, 1, 1).toStdString();
    EXPECT_TRUE(driver.request(QStringLiteral("title LGF03")).endsWith(second->name()));
    EXPECT_EQ(driver.request(QStringLiteral("title LGF05")), firstTitle);
    EXPECT_EQ(driver.request(QStringLiteral("text LGF05 txtLGF05Val")), QStringLiteral("ok Kept"));
    EXPECT_EQ(cellText(*first, 1, 1), QString());
    // Pasting on the first document's page writes into the first.
    ASSERT_EQ(driver.request(QStringLiteral("click LGF05 cmdOk")), QStringLiteral("ok"));
    EXPECT_TRUE(
        waitFor([&] { return cellText(*first, 1, 1) == QLatin1String("FOCUS.KEEP Kept"); }, 10000))
        << cellText(*first, 1, 1).toStdString();
    EXPECT_EQ(cellText(*second, 2, 1), QString());

    // Compose for another module while the wizard is open: a message says why, and the open
    // wizard stays as it was.
    dispatch(*office, *second, CommandUrls[1]);
    const QString why =
        driver.request(QStringLiteral("text wizardFailed qt_msgbox_informativelabel"));
    EXPECT_TRUE(why.contains(QLatin1String("already open"))) << why.toStdString();
    ASSERT_EQ(driver.request(QStringLiteral("click wizardFailed ok")), QStringLiteral("ok"));
    EXPECT_EQ(driver.request(QStringLiteral("gone wizardFailed")), QStringLiteral("ok"));
    EXPECT_EQ(driver.request(QStringLiteral("text LGF05 txtLGF05Val")), QStringLiteral("ok Kept"));
    EXPECT_FALSE(driver.anotherWizardConnected());

    office->shutdown();
    EXPECT_TRUE(driver.disconnected(10000));
    EXPECT_TRUE(waitFor([&] { return processGone(wizard); }, 10000));
}

TEST_F(CalcExtensionTest, RemovedPackageLeavesNoCommands)
{
    startOffice(true);
    ASSERT_TRUE(office);
    EXPECT_EQ(addonUrls(*office, "AddonMenu"), "");
    EXPECT_EQ(addonUrls(*office, "OfficeToolBar"), "");
    auto book = office->newDocument();
    for (const QString& url : CommandUrls)
        EXPECT_FALSE(accepted(*office, *book, url)) << url.toStdString();
}

TEST(CalcExtensionStart, ADocumentThatIsNoLongerOpenIsAClearFailure)
{
    // As the extension starts it, but for a document closed in the meantime: logicwiz ends at
    // once with the reason, and touches nothing else in the office.
    auto office = sharedOffice();
    auto book = office->newDocument();
    const QString id = runtimeId(*book);
    book->close();
    const auto run = nlw::testing::runLogicwiz(
        {QStringLiteral("--calc-connect"), office->connection(), QStringLiteral("--calc-command"),
         QStringLiteral("StatementWizard"), QStringLiteral("--calc-document"), id});
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("no open spreadsheet has that id")))
        << run.err.toStdString();
    EXPECT_TRUE(office->alive());
}

struct ServedCase {
    QStringList args;
    const char* error; // a word of the error, or nullptr when the line is accepted
};

const QString Pipe = QStringLiteral("pipe,name=nlw_logicwiz_1_ab");

const ServedCase ServedCases[] = {
    {{QStringLiteral("--calc-connect"), Pipe, QStringLiteral("--calc-command"),
      QStringLiteral("WriteText"), QStringLiteral("--calc-document"), QStringLiteral("a1b2"),
      QStringLiteral("--calc-control"), QStringLiteral("3")},
     nullptr},
    {{QStringLiteral("--calc-command"), QStringLiteral("StatementWizard")}, "--calc-connect"},
    {{QStringLiteral("--calc-connect"), Pipe, QStringLiteral("--calc-command"),
      QStringLiteral("Format")},
     "StatementWizard"},
    {{QStringLiteral("--calc-connect"), Pipe, QStringLiteral("--calc-document"),
      QStringLiteral("a1b2")},
     "--calc-command"},
    {{QStringLiteral("--calc-connect"), Pipe, QStringLiteral("--calc-command"),
      QStringLiteral("WriteText"), QStringLiteral("--calc-control"), QStringLiteral("-1")},
     "file descriptor"},
    {{QStringLiteral("--calc-connect"), Pipe, QStringLiteral("--calc-command"),
      QStringLiteral("WriteText"), QStringLiteral("--calc-control"), QStringLiteral("3x")},
     "file descriptor"},
    {{QStringLiteral("--calc"), QStringLiteral("book.ods"), QStringLiteral("--calc-connect"), Pipe,
      QStringLiteral("--calc-command"), QStringLiteral("WriteText")},
     "open document"},
};

TEST(CalcExtensionCommandLine, OnlyTheExtensionsOwnStartIsAccepted)
{
    for (const ServedCase& c : ServedCases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const auto parsed = logicwiz::host::parseHostOptions(c.args);
        if (!c.error) {
            EXPECT_EQ(parsed.error, QString());
            EXPECT_TRUE(parsed.options.servesExtension());
            EXPECT_EQ(parsed.options.calcCommand, c.args[3]);
            EXPECT_EQ(parsed.options.calcDocument, QStringLiteral("a1b2"));
            EXPECT_EQ(parsed.options.calcControl, 3);
            continue;
        }
        EXPECT_TRUE(parsed.error.contains(QLatin1String(c.error))) << parsed.error.toStdString();
    }
}

} // namespace
} // namespace nlw::calc::test

#endif // NLW_OXT_FILE
