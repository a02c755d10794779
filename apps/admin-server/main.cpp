// admin-server: the stand-in admin server as a program. Port 0 picks a free port; the port in
// use is the first line on stdout. Runs until SIGINT or SIGTERM.
#include "AdminServer.h"

#include <QCommandLineParser>
#include <QStringList>

#include <malloc.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

namespace {

// The exit statuses, as for logicwiz's commands.
constexpr int ExitUsage = 1;
constexpr int ExitFailed = 2;

const char* const Usage =
    "usage: admin-server --port P --root DIR [--bind ADDR] [--namespace BASE]\n"
    "    [--quiet]\n";

const char* const Help = R"(
Serves DIR/help at /norvo/help/admin/ and answers the admin service at
/NORVO/App/AdminMainService/AdminMainService.asmx from the logic files in
DIR/logic/<AppSet>/<App>/*.lgc. One log line per request goes to stderr.

Options:
  --port P          the TCP port; 0 picks a free one. The port in use is printed
                    as the first line on stdout. A port that another program
                    holds is refused.
  --root DIR        the folder to serve (holding help/ and logic/); must exist
  --bind ADDR       the address to listen on (default 127.0.0.1)
  --namespace BASE  scheme and host of the service namespace the server
                    answers (default http://tempuri.org, as the client's
                    ServiceNamespace setting)
  --quiet           no log line per request
  -h, --help        show this help
  --version         show the version

Runs until SIGINT or SIGTERM. Exit status: 0 stopped by a signal, 1 a usage
error, 2 the server could not start (the reason is on stderr).
)";

// What a server process sets up before it serves: as many open connections as the system
// lets it keep (each one a descriptor), and large buffers (a request body) handed back to the
// system when freed, where glibc would otherwise raise its threshold to their size and keep
// them.
void prepareProcess()
{
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}

// Returns the exit status so that main can report and leave in one return statement.
int usageError(const QString& why)
{
    std::fprintf(stderr, "admin-server: %s\n%sTry 'admin-server --help' for more.\n",
                 qPrintable(why), Usage);
    return ExitUsage;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("P"));
    const QCommandLineOption root(QStringLiteral("root"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption bind(QStringLiteral("bind"), QString(), QStringLiteral("ADDR"),
                                  QStringLiteral("127.0.0.1"));
    const QCommandLineOption space(QStringLiteral("namespace"), QString(), QStringLiteral("BASE"));
    const QCommandLineOption quiet(QStringLiteral("quiet"));
    const QCommandLineOption version(QStringLiteral("version"));
    parser.addOptions({help, port, root, bind, space, quiet, version});
    if (!parser.parse(args))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        std::printf("%s%s", Usage, Help);
        return 0;
    }
    if (parser.isSet(version)) {
        std::printf("admin-server %s\n", NLW_TOOL_VERSION);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    for (const QCommandLineOption* option : {&port, &root, &bind, &space}) {
        if (parser.values(*option).size() > 1)
            return usageError(QStringLiteral("--%1 is given twice").arg(option->names().first()));
    }
    if (!parser.isSet(port) || !parser.isSet(root))
        return usageError(QStringLiteral("--port and --root are needed"));
    bool numeric = false;
    const int portNumber = parser.value(port).toInt(&numeric);
    if (!numeric || portNumber < 0 || portNumber > 65535)
        return usageError(QStringLiteral("--port needs a number from 0 to 65535, not '%1'")
                              .arg(parser.value(port)));
    if (parser.value(root).isEmpty())
        return usageError(QStringLiteral("--root needs a folder"));

    nlw::admin::AdminServerOptions options;
    // The program runs until it is stopped; nobody reads the requests back.
    options.keepRequests = false;
    if (parser.isSet(space))
        options.namespaceBase = parser.value(space).toStdString();
    if (parser.isSet(quiet))
        options.log = nullptr;

    // The signals are taken by sigwait below, on this thread, not by the server's threads.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    prepareProcess();
    nlw::admin::AdminServer server(options);
    try {
        const int bound = server.start(parser.value(root).toLocal8Bit().toStdString(),
                                       parser.value(bind).toStdString(), portNumber);
        std::printf("%d\n", bound);
        std::fflush(stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "admin-server: %s\n", e.what());
        return ExitFailed;
    }
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    return 0;
}
