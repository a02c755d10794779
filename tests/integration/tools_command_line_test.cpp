// The command-line tools as a user meets them: every command run as a child process, checked
// on its exit status (0 done, 1 a usage error, 2 the work failed) and on the words that say
// why on stderr. The servers are real: the stand-in admin server on loopback, a closed port,
// a host name that cannot resolve, a port in use.
#include "AdminServer.h"

#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

namespace {

using nlw::testing::runProgram;
using nlw::testing::ToolRun;

// A loopback port that nothing listens on: bound once, then let go.
int closedPort()
{
    // The socket is bound but never listens, so once it is closed a connection to its port is
    // refused. QueryServerDown needs exactly that answer.
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    // Value initialisation leaves sin_port at 0, which asks the kernel to pick a free port at
    // bind.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // getsockname reads this as the size of the buffer before it writes the real length back, so
    // it must be set beforehand.
    socklen_t length = sizeof address;
    bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // Reads back the port the kernel chose; bind does not write it into address.
    getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length);
    close(sock);
    // sin_port is in network byte order, and the callers put the number into a URL as decimal
    // text.
    return ntohs(address.sin_port);
}

// An X display number without a server behind it.
QString goneDisplay()
{
    // Takes the first number that has neither a socket nor a lock file. If X1000 has a socket and
    // 1001 has neither, the result is ":1001".
    for (int n = 1000; n < 1100; ++n) {
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) &&
            !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            return QStringLiteral(":%1").arg(n);
    }
    return QStringLiteral(":1099");
}

// One row of the table below. The rows are aggregates, so the order of the members is the order of
// the values in each row. A row that sets environment must also give out, as HostDisplayGone does
// with "".
struct ToolCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    const char* program;
    // Words in braces are filled in: {server} the stand-in's address, {elsewhere} a stand-in
    // that answers every request with a fault (HTTP 500), {closed} a closed port's address,
    // {data} the built data folder, {empty} an empty folder, {busy} a port in use,
    // {display} a display that is gone.
    QStringList args;
    int exitCode;
    // Expected in the output: on stderr, and (when not empty) on stdout. Empty err: stderr
    // must stay empty.
    const char* err;
    // Empty means that stdout is not looked at, unlike an empty err, which demands silence.
    // CatalogueCheckMissing shows both: it fails with 2, says why on stdout and must leave stderr
    // empty.
    const char* out = "";
    // Changes to the child's environment, with the words in braces filled in as in args. An entry
    // is NAME=value, or a bare NAME for a variable that is to be unset.
    QStringList environment = {};
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of ToolCase. The arguments appear as the table has them, with their braces not
// yet filled in.
void PrintTo(const ToolCase& c, std::ostream* os)
{
    *os << c.program << " " << c.args.join(u' ').toStdString();
}

// The two servers are shared by all cases of the suite, while the fixture object, and with it the
// empty folder, is made anew for each case.
class Tools : public ::testing::TestWithParam<ToolCase> {
protected:
    // Runs once before the first case. Both servers must be up before filled() is called, since it
    // asks them for their addresses and port.
    static void SetUpTestSuite()
    {
        nlw::admin::AdminServerOptions quiet;
        quiet.log = nullptr;
        server = std::make_unique<nlw::admin::AdminServer>(quiet);
        server->start(NLW_DATA_DIR "/admin-root");
        // Both servers serve the same folder and differ only in this namespace. The fault that
        // QueryHttpError expects therefore comes from the namespace of the request and not from
        // missing data.
        quiet.namespaceBase = "http://elsewhere.example";
        elsewhere = std::make_unique<nlw::admin::AdminServer>(quiet);
        elsewhere->start(NLW_DATA_DIR "/admin-root");
    }
    // Ends the servers after the last case instead of leaving them to the destruction of static
    // objects at program exit.
    static void TearDownTestSuite()
    {
        server.reset();
        elsewhere.reset();
    }

    // Takes the text by value because replace works in place, and the table's own strings must
    // keep their braces. Every replacement is computed on each call, even when the text lacks the
    // word, so each call also binds a port and looks for a display.
    QString filled(QString text) const
    {
        text.replace(QLatin1String("{server}"), QString::fromStdString(server->baseUrl()));
        text.replace(QLatin1String("{elsewhere}"), QString::fromStdString(elsewhere->baseUrl()));
        // The port is chosen anew on each call, so {closed} in two arguments of one case may stand
        // for two different ports.
        text.replace(QLatin1String("{closed}"),
                     QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
        text.replace(QLatin1String("{data}"), QStringLiteral(NLW_DATA_DIR));
        // Nothing is written to this folder, so the catalogue commands pointed at it find their
        // files missing.
        text.replace(QLatin1String("{empty}"), empty.path());
        text.replace(QLatin1String("{busy}"), QString::number(server->port()));
        text.replace(QLatin1String("{display}"), goneDisplay());
        return text;
    }

    // Static because SetUpTestSuite is static and the servers outlive the fixture object of any
    // one case.
    static std::unique_ptr<nlw::admin::AdminServer> server;
    static std::unique_ptr<nlw::admin::AdminServer> elsewhere;
    QTemporaryDir empty;
};

std::unique_ptr<nlw::admin::AdminServer> Tools::server;
std::unique_ptr<nlw::admin::AdminServer> Tools::elsewhere;

// The checks are EXPECTs, so a wrong exit status does not hide what is wrong with the output.
TEST_P(Tools, ExitStatusAndReason)
{
    const ToolCase& c = GetParam();
    QStringList args, environment;
    for (const QString& arg : c.args)
        args << filled(arg);
    for (const QString& change : c.environment)
        environment << filled(change);
    const ToolRun run = runProgram(QString::fromLatin1(c.program), args, environment);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
    // The case of letters is ignored, so "connection refused" also matches "Connection refused".
    // The words need only occur somewhere in stderr.
    if (*c.err) {
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.err), Qt::CaseInsensitive))
            << run.err.toStdString();
    } else {
        // Any stray line fails the case. NoRuntimeFolderLine relies on this: a warning from Qt
        // about the runtime folder would show up here.
        EXPECT_EQ(run.err, QString());
    }
    // Matched with the case of letters, as a part of stdout. Line breaks in the expected text pin
    // whole lines: "\n  FOCUS\n" is not satisfied by a longer name that begins with FOCUS.
    if (*c.out) {
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(c.out))) << run.out.toStdString();
    }
}

// The options query needs besides --server. QueryWithoutServer passes these alone and gets the
// usage error.
const QStringList Who{"--user", "bob", "--appset", "Finance", "--app", "Budget"};

// A server address that is no http address has a different status by command: query exits 2
// (QueryNotAnAddress, QueryFtp), while the host's own options exit 1 (HostBadOption). Cases that
// expect 1 are rejected command lines; those that expect 2 had a command line that was accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, Tools,
    ::testing::Values(
        // query: the answer on stdout; a failed request named, and exit 2.
        ToolCase{"QueryAnswers", "logicwiz",
                 QStringList{"query", "--server", "{server}"} + Who +
                     QStringList{"<UDF>MAIN</UDF>"},
                 0, "", "Rates.lgc\nTotals.lgc\n"},
        ToolCase{"QueryServerDown", "logicwiz",
                 QStringList{"query", "--server", "{closed}"} + Who +
                     QStringList{"<UDF>MAIN</UDF>"},
                 2, "connection refused"},
        ToolCase{"QueryHostNotFound", "logicwiz",
                 QStringList{"query", "--server", "http://admin.invalid"} + Who +
                     QStringList{"<UDF>MAIN</UDF>"},
                 2, "host not found"},
        ToolCase{"QueryNotAnAddress", "logicwiz",
                 QStringList{"query", "--server", "notaurl"} + Who + QStringList{"x"}, 2,
                 "refused scheme"},
        ToolCase{"QueryFtp", "logicwiz",
                 QStringList{"query", "--server", "ftp://127.0.0.1"} + Who + QStringList{"x"}, 2,
                 "refused scheme"},
        ToolCase{"QueryHttpError", "logicwiz",
                 QStringList{"query", "--server", "{elsewhere}"} + Who +
                     QStringList{"<UDF>MAIN</UDF>"},
                 2, "HTTP status 500"},
        ToolCase{"QueryWithoutFragment", "logicwiz",
                 QStringList{"query", "--server", "{server}"} + Who, 1, "one query FRAGMENT"},
        ToolCase{"QueryWithoutServer", "logicwiz", QStringList{"query", "x"} + Who, 1,
                 "--server, --user, --appset and --app are needed"},
        ToolCase{"QueryUnknownOption",
                 "logicwiz",
                 {"query", "--colour", "red"},
                 1,
                 "unknown option 'colour'"},
        ToolCase{"QueryOptionTwice", "logicwiz",
                 QStringList{"query", "--server", "{server}", "--server", "{server}"} + Who +
                     QStringList{"x"},
                 1, "--server is given twice"},
        // catalogue and texts: a missing catalogue or missing texts fail the command.
        ToolCase{"CatalogueList",
                 "logicwiz",
                 {"catalogue", "list", "--dir", "{data}"},
                 0,
                 "",
                 "\n  FOCUS\n"},
        ToolCase{"CatalogueListMissing",
                 "logicwiz",
                 {"catalogue", "list", "--dir", "{empty}"},
                 2,
                 "NorvoLogicCatg.xml:0: the file is missing"},
        ToolCase{"CatalogueShowMissing",
                 "logicwiz",
                 {"catalogue", "show", "FOCUS", "--dir", "{empty}"},
                 2,
                 "NorvoLogicDesc.xml:0: the file is missing",
                 "ready\tfalse"},
        ToolCase{"CatalogueShowUnknown",
                 "logicwiz",
                 {"catalogue", "show", "NoSuchStatement", "--dir", "{data}"},
                 2,
                 "statement 'NoSuchStatement' is not described"},
        ToolCase{"CatalogueCheckMissing",
                 "logicwiz",
                 {"catalogue", "check", "--dir", "{empty}"},
                 2,
                 "",
                 "the file is missing"},
        ToolCase{"CatalogueNoAction", "logicwiz", {"catalogue"}, 1, "say check, list or show"},
        ToolCase{"CatalogueUnknownAction", "logicwiz", {"catalogue", "fix"}, 1, "no action 'fix'"},
        ToolCase{"CatalogueDirWithoutValue",
                 "logicwiz",
                 {"catalogue", "list", "--dir"},
                 1,
                 "missing value after '--dir'"},
        ToolCase{"TextsMissing",
                 "logicwiz",
                 {"texts", "--dir", "/nonexistent"},
                 2,
                 "texts are missing: none of /nonexistent/texts/en.xml"},
        ToolCase{"TextsExtraWord", "logicwiz", {"texts", "de"}, 1, "unexpected argument 'de'"},
        // The tool itself, help and version.
        ToolCase{"UnknownCommand", "logicwiz", {"frobnicate"}, 1, "unknown command 'frobnicate'"},
        ToolCase{"HelpOfUnknownCommand",
                 "logicwiz",
                 {"help", "frobnicate"},
                 1,
                 "no command 'frobnicate'"},
        ToolCase{"Help", "logicwiz", {"help"}, 0, "", "Exit status: 0 done, 1 a usage error"},
        ToolCase{"HelpCatalogue",
                 "logicwiz",
                 {"help", "catalogue"},
                 0,
                 "",
                 "usage: logicwiz catalogue check|list|show NAME [--raw] [--dir DIR]"},
        ToolCase{"CatalogueDashHelp",
                 "logicwiz",
                 {"catalogue", "--help"},
                 0,
                 "",
                 "--dir DIR   read the catalogue from DIR"},
        ToolCase{"QueryDashHelp", "logicwiz", {"query", "--help"}, 0, "", "--dump-request"},
        ToolCase{"TextsDashHelp", "logicwiz", {"texts", "-h"}, 0, "", "--locale L"},
        ToolCase{"HostHelp", "logicwiz", {"help", "host"}, 0, "", "--calc-connect CONNECTION"},
        ToolCase{"HostOptionHelp",
                 "logicwiz",
                 {"--server", "http://h", "--help"},
                 0,
                 "",
                 "--workbook FILE.xlsx"},
        ToolCase{"Version", "logicwiz", {"--version"}, 0, "", "libNorvoLogicFuncWiz 5.0.0"},
        ToolCase{"AdminServerVersion", "admin-server", {"--version"}, 0, "", "admin-server 5.0.0"},
        ToolCase{"HostBadOption",
                 "logicwiz",
                 {"--server", "admin.example.com"},
                 1,
                 "--server needs an http:// or https:// address"},
        // The demo host on a display that is gone: words, not Qt's abort.
        ToolCase{"HostDisplayGone",
                 "logicwiz",
                 {},
                 2,
                 "cannot open a window on the display",
                 "",
                 {"DISPLAY={display}", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY"}},
        // Qt's line about a missing runtime folder is not the user's concern.
        ToolCase{"NoRuntimeFolderLine",
                 "logicwiz",
                 {"catalogue", "show", "FOCUS", "--dir", "{data}"},
                 0,
                 "",
                 "ready\ttrue",
                 {"XDG_RUNTIME_DIR", "QT_QPA_PLATFORM"}},
        // admin-server: refusals before serving.
        ToolCase{"ServerMissingRoot",
                 "admin-server",
                 {"--port", "0", "--root", "/nonexistent"},
                 2,
                 "the root folder /nonexistent does not exist"},
        ToolCase{"ServerPortInUse",
                 "admin-server",
                 {"--port", "{busy}", "--root", "{data}"},
                 2,
                 "the port is in use"},
        ToolCase{"ServerHelp",
                 "admin-server",
                 {"--help"},
                 0,
                 "",
                 "--namespace BASE  scheme and host of the service namespace"},
        ToolCase{"ServerUnknownOption",
                 "admin-server",
                 {"--port", "0", "--what"},
                 1,
                 "unknown option 'what'"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every help text fits a terminal of 80 columns, as a user reads it and as help2man takes it
// into the man pages.
class HelpWidth : public ::testing::TestWithParam<std::pair<const char*, QStringList>> {};

// The status and the presence of output are ASSERTs because a command that printed nothing would
// otherwise pass: splitting an empty text gives one line of width 0.
TEST_P(HelpWidth, NoLineIsWiderThan80Columns)
{
    const auto& [program, args] = GetParam();
    const ToolRun run = runProgram(QLatin1String(program), args);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_FALSE(run.out.isEmpty());
    // A line of exactly 80 passes and one of 81 fails. size() counts UTF-16 units, which equal
    // columns as long as the help is plain ASCII.
    for (const QString& line : run.out.split(u'\n'))
        EXPECT_LE(line.size(), 80)
            << program << " " << args.join(u' ').toStdString() << ": " << line.toStdString();
}

// The list is kept by hand, so the help of a new command is measured only once it has a row here.
INSTANTIATE_TEST_SUITE_P(EveryCommand, HelpWidth,
                         ::testing::Values(std::pair{"logicwiz", QStringList{"--help"}},
                                           std::pair{"logicwiz", QStringList{"write", "--help"}},
                                           std::pair{"logicwiz",
                                                     QStringList{"catalogue", "--help"}},
                                           std::pair{"logicwiz", QStringList{"query", "--help"}},
                                           std::pair{"logicwiz", QStringList{"texts", "--help"}},
                                           std::pair{"logicwiz", QStringList{"help", "host"}},
                                           std::pair{"admin-server", QStringList{"--help"}}),
                         [](const auto& info) {
                             // Test names may not contain hyphens, so program and arguments are
                             // joined and the hyphens dropped: "admin-server" with "--help"
                             // becomes "adminserverhelp". Two rows must not come out the same.
                             QString name = QString::fromLatin1(info.param.first) +
                                            info.param.second.join(QString());
                             name.remove(u'-');
                             return name.toStdString();
                         });

} // namespace
