// The picker's open beside the peer's, LibreOffice Calc's Function Wizard, as a person feels
// both on one X display (Xvfb with openbox): Ctrl+F2 pressed through XTest, as a keyboard's keys
// reach the server, to the new top-level window mapped, seen from outside both programs through
// the root window's events; then Esc, which closes either, and the next open.
//
// Ours runs in a child process of this program that shows a host window first, as a person's
// spreadsheet process has one, and opens the picker on Ctrl+F2; with the shipped catalogue or a
// generated one of 100,000 statements, with the catalogue's cache file (every start after the
// first has it) or without a cache folder (the reading of the files). The peer is a visible
// `soffice --calc` on a profile of its own, a copy of one that an earlier office made, so that
// it starts as it does for a person on every day but the first. Each repetition starts a fresh
// process of each, one after the other in turns, and opens the window once (the first open in
// the process) and WarmOpens times more, each time after the process has gone quiet. The ratios
// are ours over the peer's, paired repetition by repetition; the summary gives min / median /
// max of each. Needs $DISPLAY with a window manager (openbox) and soffice.
#include "entry/clsZuLogicFuncWiz.h"
#include "host/memory/MemoryWorkbook.h"

#include "AdminServer.h"
#include "MedianReporter.h"
#include "PickerHarness.h"
#include "ProcessGroup.h"
#include "XKeysAndWindows.h"

#include <QApplication>
#include <QDir>
#include <QKeySequence>
#include <QShortcut>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <X11/keysym.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using nlw::bench::Clock;

constexpr int WarmOpens = 5;

// The child: the host window, whose Ctrl+F2 opens the picker, until it is ended.
int runHost(int argc, char** argv, const QString& folder, const QString& server)
{
    QApplication application(argc, argv);
    nlw::bench::ChildHost host(folder, server);
    QShortcut open(QKeySequence(Qt::CTRL | Qt::Key_F2), host.window.get());
    open.setContext(Qt::ApplicationShortcut);
    QObject::connect(&open, &QShortcut::activated,
                     [&host] { host.wizard->EditFuncWiz(host.book, QString()); });
    return application.exec();
}

struct Session {
    double cold = -1;
    std::vector<double> warm;
    std::string error;
};

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double msBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

std::unique_ptr<nlw::bench::XKeysAndWindows> display;

// One process's opens: waits for its first window, then opens and closes the other window
// 1 + warmOpens times with the keys a person presses.
Session drive(nlw::bench::ProcessGroup& group, std::chrono::seconds startLimit, int warmOpens)
{
    Session session;
    const auto failed = [&session](std::string why) {
        session.error = std::move(why);
        return session;
    };
    if (!group.started())
        return failed("the program did not start");
    auto& x = *display;
    const auto main = x.waitForNewClient(group.id(), {}, Clock::now() + startLimit);
    if (!main)
        return failed("no window within " + std::to_string(startLimit.count()) + " s");
    const pid_t process = x.clients().processOf(main->window);
    for (int open = 0; open <= warmOpens; ++open) {
        if (!x.waitUntilActive(main->window, Clock::now() + 10s))
            return failed("its window did not become active");
        nlw::bench::waitForQuiet(process, 300ms, Clock::now() + 30s);
        const auto known = x.clientsOfGroup(group.id());
        if (known.size() != 1)
            return failed("a window besides its main one: \"" +
                          x.clients().title(known.back()).toStdString() + '"');
        const auto pressed = x.chord({XK_Control_L, XK_F2});
        if (!pressed)
            return failed("the keyboard has no Control_L or F2");
        const auto shown = x.waitForNewClient(group.id(), known, *pressed + 20s);
        if (!shown)
            return failed("no window within 20 s of Ctrl+F2");
        const double ms = msBetween(*pressed, shown->at);
        if (open == 0)
            session.cold = ms;
        else
            session.warm.push_back(ms);
        // Closed as a person closes it: once it has the focus and has drawn itself.
        if (!x.waitUntilActive(shown->window, Clock::now() + 10s))
            return failed("the opened window did not become active");
        nlw::bench::waitForQuiet(process, 300ms, Clock::now() + 10s);
        if (!x.chord({XK_Escape}))
            return failed("the keyboard has no Escape");
        if (!x.waitUntilGone(shown->window, Clock::now() + 10s))
            return failed("Esc did not close the window");
    }
    return session;
}

std::unique_ptr<nlw::admin::AdminServer> server;
QString serverUrl;

Session ours(int statements, const QString& cacheFolder, int warmOpens = WarmOpens)
{
    nlw::bench::ProcessGroup child(
        {QCoreApplication::applicationFilePath().toStdString(), "--host",
         nlw::bench::libraryFolderOf(statements).toStdString(), serverUrl.toStdString()},
        {{"QT_QPA_PLATFORM", "xcb"},
         {"LC_ALL", "C.UTF-8"},
         {"XDG_CACHE_HOME",
          cacheFolder.isEmpty() ? "/dev/null/no-cache-folder" : cacheFolder.toStdString()}});
    return drive(child, 60s, warmOpens);
}

const std::string& soffice()
{
    static const std::string path = QStandardPaths::findExecutable("soffice").toStdString();
    return path;
}

// An office on a copy of profile (a fresh one when empty), driven through its opens.
Session peer(const std::string& profile, const std::string& into, int warmOpens = WarmOpens)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (!profile.empty()) {
        fs::copy(profile, into, fs::copy_options::recursive, error);
        fs::remove(fs::path(into) / ".lock", error); // the earlier office was ended, not closed
    }
    nlw::bench::ProcessGroup office(
        {soffice(), "-env:UserInstallation=file://" + into, "--calc", "--norestore", "--nologo"});
    Session session = drive(office, 120s, warmOpens);
    office.end();
    return session;
}

// A profile that an office made on its first start and used once, made once in this process.
const std::string& primedProfile()
{
    static QTemporaryDir folder(QDir::tempPath() + "/nlw-bench-peer-profile-XXXXXX");
    static const std::string path = [] {
        const std::string profile = folder.path().toStdString() + "/profile";
        const Session first = peer({}, profile, 0);
        if (!first.error.empty())
            std::fprintf(stderr, "the office's first start: %s\n", first.error.c_str());
        return first.error.empty() ? profile : std::string();
    }();
    return path;
}

struct Pairs {
    std::vector<double> oursCold, oursWarm, peerCold, peerWarm, coldRatio, warmRatio;
};
std::map<std::string, Pairs> pairs; // by "statements:N/cachefile:0|1"
int turn = 0;

void AgainstPeer(benchmark::State& state)
{
    if (nlw::bench::interrupted()) {
        state.SkipWithError("interrupted");
        return;
    }
    if (!display || !display->connected()) {
        state.SkipWithError("needs an X display with XTest and a window manager (DISPLAY)");
        return;
    }
    if (soffice().empty() || primedProfile().empty()) {
        state.SkipWithError("needs soffice that starts on this display");
        return;
    }
    const int statements = int(state.range(0));
    const bool withCacheFile = state.range(1) != 0;
    const auto prime = [statements](const QString& folder) { ours(statements, folder, 0); };
    const QString cacheFolder =
        withCacheFile ? nlw::bench::cacheFolderOf(statements, prime) : QString();
    Pairs& mine = pairs["statements:" + std::to_string(statements) +
                        "/cachefile:" + (withCacheFile ? "1" : "0")];
    for (auto _ : state) {
        QTemporaryDir scratch(QDir::tempPath() + "/nlw-bench-peer-XXXXXX");
        const std::string profile = scratch.path().toStdString() + "/profile";
        Session us, them;
        // In turns, so that neither always runs on the caches the other warmed.
        if (turn++ % 2 == 0) {
            us = ours(statements, cacheFolder);
            them = peer(primedProfile(), profile);
        } else {
            them = peer(primedProfile(), profile);
            us = ours(statements, cacheFolder);
        }
        if (!us.error.empty() || !them.error.empty()) {
            state.SkipWithError(("ours: " + (us.error.empty() ? "ok" : us.error) +
                                 "; the office: " + (them.error.empty() ? "ok" : them.error))
                                    .c_str());
            break;
        }
        state.SetIterationTime(us.cold / 1e3);
        const double oursWarm = median(us.warm), peerWarm = median(them.warm);
        mine.oursCold.push_back(us.cold);
        mine.oursWarm.push_back(oursWarm);
        mine.peerCold.push_back(them.cold);
        mine.peerWarm.push_back(peerWarm);
        mine.coldRatio.push_back(us.cold / them.cold);
        mine.warmRatio.push_back(oursWarm / peerWarm);
        state.counters["peer_cold_ms"] = them.cold;
        state.counters["peer_warm_ms"] = peerWarm;
        state.counters["warm_ms"] = oursWarm;
    }
}

// Our open, statements (0: the shipped catalogue) and whether the cache file is there.
BENCHMARK(AgainstPeer)
    ->ArgNames({"statements", "cachefile"})
    ->Args({0, 1})
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

std::string spread(std::vector<double> v, const char* format)
{
    if (v.empty())
        return "-";
    std::sort(v.begin(), v.end());
    char text[96];
    std::snprintf(text, sizeof text, "%s / %s / %s", format, format, format);
    char out[128];
    std::snprintf(out, sizeof out, text, v.front(), v[v.size() / 2], v.back());
    return out;
}

void printLoad(const char* when)
{
    double load[3] = {};
    if (getloadavg(load, 3) == 3)
        std::printf("load %s: %.1f %.1f %.1f\n", when, load[0], load[1], load[2]);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("LC_ALL", "C.UTF-8");
    if (argc == 4 && QByteArray(argv[1]) == "--host")
        return runHost(1, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    QCoreApplication application(argc, argv);
    nlw::bench::reapOrphans();
    nlw::bench::endGroupsOnSignal();
    display = std::make_unique<nlw::bench::XKeysAndWindows>();
    nlw::admin::AdminServerOptions options;
    options.log = [](const std::string&) {};
    server = std::make_unique<nlw::admin::AdminServer>(options);
    server->start(NLW_SOURCE_DIR "/data");
    serverUrl = QString::fromStdString(server->baseUrl());

    printLoad("before");
    benchmark::Initialize(&argc, argv);
    nlw::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nCtrl+F2 to the window mapped, min / median / max over the repetitions (warm: "
                "each process's median of %d opens), ours and the office's Function Wizard in the "
                "same repetition, and ours / the office's paired:\n",
                WarmOpens);
    const auto shipped = pairs.find("statements:0/cachefile:1");
    for (const auto& [name, p] : pairs) {
        std::printf("  %s\n", name.c_str());
        std::printf("    first open: ours %s ms, office %s ms, ratio %s\n",
                    spread(p.oursCold, "%.1f").c_str(), spread(p.peerCold, "%.1f").c_str(),
                    spread(p.coldRatio, "%.2fx").c_str());
        std::printf("    warm open:  ours %s ms, office %s ms, ratio %s\n",
                    spread(p.oursWarm, "%.1f").c_str(), spread(p.peerWarm, "%.1f").c_str(),
                    spread(p.warmRatio, "%.2fx").c_str());
        if (shipped != pairs.end() && !p.oursCold.empty() && !shipped->second.oursCold.empty())
            std::printf(
                "    against our shipped open (ratio of medians): first %.2fx, warm %.2fx\n",
                median(p.oursCold) / median(shipped->second.oursCold),
                median(p.oursWarm) / median(shipped->second.oursWarm));
    }
    printLoad("after");
    benchmark::Shutdown();
    server->stop();
    display.reset();
    if (nlw::bench::interrupted()) {
        std::fprintf(stderr, "interrupted\n");
        return 130;
    }
    return 0;
}
