// Opening the picker as a user feels it: from EditFuncWiz to the first paint of the picker, with
// a stand-in admin server on loopback that answers the UDF tab's requests, with the shipped
// catalogue and with generated ones of 100, 10,000 and 100,000 statements (about 500 bytes
// each, 500 to a category). "Cold" is the first open in a fresh process (a child process per
// repetition) that reads the catalogue files, without a cache folder; "ColdWithIndex" the same
// with the catalogue's cache file present, as every start after the first has it;
// "ColdFirstRunEver" the same with an empty cache folder, which the open then writes the cache
// file into. "Warm" is the opens after the first in one process. The child shows a host window
// before the first open, as a person's spreadsheet process has one, so that the first open does
// not carry the cost of the process's first window. Each is run on the platform the
// benchmark was started with (offscreen unless QT_QPA_PLATFORM says otherwise; run it under
// Xvfb with QT_QPA_PLATFORM=xcb for a real window system). Ratios to the shipped catalogue's
// open are ratios of medians.
#include "entry/clsZuLogicFuncWiz.h"
#include "host/LibraryFolder.h"
#include "host/memory/MemoryApplication.h"
#include "library/LibraryStart.h"
#include "picker/PickerLoadTrace.h"
#include "picker/frmPasteLogicFnc.h"
#include "ui/FormRegistry.h"

#include "AdminServer.h"
#include "GeneratedCatalogue.h"
#include "MedianReporter.h"
#include "PickerHarness.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int WarmOpens = 9;

// Notes the first paint of the picker or of any widget inside it.
bool inPicker(QWidget* widget, const void*)
{
    return qobject_cast<nlw::picker::frmPasteLogicFnc*>(widget->window()) != nullptr;
}

// With NLW_BENCH_STEPS set, the child prints to stderr when each load step and handler begins
// and ends, in milliseconds from EditFuncWiz, for a profile of where an open's time goes.
class StepLog {
public:
    explicit StepLog(const QElapsedTimer& clock) : clock_(clock)
    {
        if (!qEnvironmentVariableIsEmpty("NLW_BENCH_STEPS"))
            previous_ = nlw::picker::setLoadTraceObserver([this](const QString& step, bool begin) {
                std::fprintf(stderr, "%8.2f ms %*s%s %s\n", clock_.nsecsElapsed() / 1e6, 2 * depth_,
                             "", begin ? "begin" : "end", qPrintable(step));
                depth_ += begin ? 1 : -1;
            });
    }
    ~StepLog()
    {
        if (!qEnvironmentVariableIsEmpty("NLW_BENCH_STEPS"))
            nlw::picker::setLoadTraceObserver(std::move(previous_));
    }
    void mark(const char* what) const
    {
        if (!qEnvironmentVariableIsEmpty("NLW_BENCH_STEPS"))
            std::fprintf(stderr, "%8.2f ms %s\n", clock_.nsecsElapsed() / 1e6, what);
    }

private:
    const QElapsedTimer& clock_;
    nlw::picker::LoadTraceObserver previous_;
    int depth_ = 0;
};

// One open in this process, in milliseconds; negative when the picker never painted.
double openOnce(nlw::clsZuLogicFuncWiz& wizard, const std::shared_ptr<nlw::host::Workbook>& book)
{
    nlw::bench::PaintWatch paint(inPicker, nullptr);
    QElapsedTimer clock;
    clock.start();
    const StepLog steps(clock);
    wizard.EditFuncWiz(book, QString());
    steps.mark("EditFuncWiz returned");
    const bool painted = paint.wait();
    const double ms = clock.nsecsElapsed() / 1e6;
    steps.mark("first paint");
    nlw::ui::FormRegistry::of(wizard.sessionFor(book)).unloadAll();
    nlw::bench::flushEvents();
    return painted ? ms : -1;
}

// The child: one cold open and WarmOpens warm ones; prints "cold MS" and "warm MS" per open.
int runChild(int argc, char** argv, const QString& folder, const QString& server)
{
    QApplication application(argc, argv);
    nlw::bench::ChildHost host(folder, server);
    std::printf("cold %.3f\n", openOnce(*host.wizard, host.book));
    for (int i = 0; i < WarmOpens; ++i)
        std::printf("warm %.3f\n", openOnce(*host.wizard, host.book));
    return 0;
}

struct Opens {
    double cold = -1;
    std::vector<double> warm;
};

std::unique_ptr<nlw::admin::AdminServer> server;
QString serverUrl;

// The child's opens; its catalogue cache folder is cacheFolder, or none when empty.
Opens openInChild(const QString& folder, const QString& cacheFolder)
{
    Opens opens;
    for (const QByteArray& line :
         nlw::bench::runChild({QStringLiteral("--child"), folder, serverUrl}, cacheFolder)) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 2)
            continue;
        if (parts[0] == "cold")
            opens.cold = parts[1].toDouble();
        else
            opens.warm.push_back(parts[1].toDouble());
    }
    return opens;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

enum class Cache { None, Present, Empty };

// One child process per iteration: its cold open, or the median of its warm opens.
void pickerOpen(benchmark::State& state, bool cold, Cache cache = Cache::None)
{
    const int statements = static_cast<int>(state.range(0));
    const QString& folder = nlw::bench::libraryFolderOf(statements);
    const auto prime = [&](const QString& cache) { openInChild(folder, cache); };
    for (auto _ : state) {
        QTemporaryDir empty;
        const QString cacheFolder = cache == Cache::Present
                                        ? nlw::bench::cacheFolderOf(statements, prime)
                                    : cache == Cache::Empty ? empty.path()
                                                            : QString();
        const Opens opens = openInChild(folder, cacheFolder);
        const double ms = cold ? opens.cold : median(opens.warm);
        if (ms < 0) {
            state.SkipWithError("the picker did not paint");
            break;
        }
        state.SetIterationTime(ms / 1e3);
    }
}

void Cold(benchmark::State& state)
{
    pickerOpen(state, true);
}
void ColdWithIndex(benchmark::State& state)
{
    pickerOpen(state, true, Cache::Present);
}
void ColdFirstRunEver(benchmark::State& state)
{
    pickerOpen(state, true, Cache::Empty);
}
void Warm(benchmark::State& state)
{
    pickerOpen(state, false);
}

// 0 stands for the shipped catalogue.
BENCHMARK(Cold)->NLW_CHILD_SIZES(0, 100, 10000, 100000);
BENCHMARK(ColdWithIndex)->NLW_CHILD_SIZES(0, 100, 10000, 100000);
BENCHMARK(ColdFirstRunEver)->NLW_CHILD_SIZES(0, 100, 10000, 100000);
BENCHMARK(Warm)->NLW_CHILD_SIZES(0, 100, 10000, 100000);

} // namespace

int main(int argc, char** argv)
{
    nlw::bench::useBenchEnvironment();
    if (argc == 4 && QByteArray(argv[1]) == "--child")
        return runChild(1, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    QCoreApplication application(argc, argv);
    nlw::admin::AdminServerOptions options;
    options.log = [](const std::string&) {};
    server = std::make_unique<nlw::admin::AdminServer>(options);
    server->start(NLW_SOURCE_DIR "/data");
    serverUrl = QString::fromStdString(server->baseUrl());

    benchmark::Initialize(&argc, argv);
    nlw::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\npicker open on %s, medians, EditFuncWiz to first paint, and ratio to the "
                "shipped catalogue's open:\n",
                qgetenv("QT_QPA_PLATFORM").constData());
    for (const char* kind : {"Cold", "ColdWithIndex", "ColdFirstRunEver", "Warm"}) {
        const double shipped = reporter.runMedian(std::string(kind) + "/statements:0");
        std::printf("  %s:\n", kind);
        for (const char* n : {"0", "100", "10000", "100000"}) {
            const double ms = reporter.runMedian(std::string(kind) + "/statements:" + n);
            if (ms <= 0 || shipped <= 0)
                continue;
            std::printf("    %-8s %7.1f ms (%.2fx)\n", std::string(n) == "0" ? "shipped" : n, ms,
                        ms / shipped);
        }
    }
    benchmark::Shutdown();
    server->stop();
    return 0;
}
