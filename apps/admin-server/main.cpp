// admin-server: the stand-in admin server as a program.
//   admin-server --port P --root DIR [--bind ADDR] [--namespace BASE] [--quiet]
// Port 0 picks a free port; the port in use is the first line on stdout. Runs until SIGINT or
// SIGTERM.
#include "AdminServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: admin-server --port P --root DIR [--bind ADDR] "
                         "[--namespace BASE] [--quiet]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string root;
    std::string bind = "127.0.0.1";
    long port = -1;
    nlw::admin::AdminServerOptions options;
    // The program runs until it is stopped; nobody reads the requests back.
    options.keepRequests = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--port" && hasValue) {
            char* end = nullptr;
            const char* text = argv[++i];
            port = std::strtol(text, &end, 10);
            if (!end || end == text || *end != '\0' || port < 0 || port > 65535)
                return usage();
        } else if (arg == "--root" && hasValue) {
            root = argv[++i];
        } else if (arg == "--bind" && hasValue) {
            bind = argv[++i];
        } else if (arg == "--namespace" && hasValue) {
            options.namespaceBase = argv[++i];
        } else if (arg == "--quiet") {
            options.log = nullptr;
        } else {
            return usage();
        }
    }
    if (root.empty() || port < 0)
        return usage();

    // The signals are taken by sigwait below, on this thread, not by the server's threads.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    nlw::admin::AdminServer server(options);
    try {
        const int bound = server.start(root, bind, int(port));
        std::printf("%d\n", bound);
        std::fflush(stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "admin-server: %s\n", e.what());
        return 1;
    }
    int signal = 0;
    sigwait(&stopSignals, &signal);
    server.stop();
    return 0;
}
