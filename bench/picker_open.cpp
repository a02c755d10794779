// Opening the picker as a user feels it: from EditFuncWiz to the first paint of the picker, with
// a stand-in admin server on loopback that answers the UDF tab's requests, with the shipped
// catalogue and with generated ones of 100, 10,000 and 100,000 statements (about 500 bytes
// each, 500 to a category). "Cold" is the first open in a fresh process (a child process per
// repetition); "Warm" the opens after it in one process. Each is run on the platform the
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

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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

// A library folder for the wizard: the shipped catalogue (statements 0) or a generated one, and
// the shipped texts.
void prepareFolder(const QString& folder, int statements)
{
    const QString shipped = QStringLiteral(NLW_DATA_DIR "/");
    QDir().mkpath(folder + QStringLiteral("/texts"));
    for (const char* name : {"texts/en.xml", "texts/de.xml"})
        QFile::copy(shipped + QLatin1String(name), folder + u'/' + QLatin1String(name));
    if (statements == 0) {
        for (const char* name : {"NorvoLogicCatg.xml", "NorvoLogicDesc.xml"})
            QFile::copy(shipped + QLatin1String(name), folder + u'/' + QLatin1String(name));
        return;
    }
    if (!nlw::bench::writeCatalogue(nlw::bench::generateCatalogue(statements, 500), folder))
        qFatal("cannot write the catalogue into %s", qPrintable(folder));
}

// Notes the first paint of the picker or of any widget inside it.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!painted && event->type() == QEvent::Paint && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (qobject_cast<nlw::picker::frmPasteLogicFnc*>(widget->window()))
                painted = true;
        }
        return false;
    }
    bool painted = false;
};

void flush()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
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
    FirstPaint paint;
    qApp->installEventFilter(&paint);
    QElapsedTimer clock;
    clock.start();
    const StepLog steps(clock);
    wizard.EditFuncWiz(book, QString());
    steps.mark("EditFuncWiz returned");
    while (!paint.painted && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = clock.nsecsElapsed() / 1e6;
    steps.mark("first paint");
    qApp->removeEventFilter(&paint);
    nlw::ui::FormRegistry::current().unloadAll();
    flush();
    return paint.painted ? ms : -1;
}

// The child: one cold open and WarmOpens warm ones; prints "cold MS" and "warm MS" per open.
int runChild(int argc, char** argv, const QString& folder, const QString& server)
{
    QApplication application(argc, argv);
    nlw::startLibrary();
    nlw::setDataFolderOverride(folder);
    auto app = nlw::host::MemoryApplication::create();
    auto book = app->newWorkbook();
    nlw::clsZuLogicFuncWiz wizard;
    wizard.SetWebServer(server);
    wizard.bOtherModule(nlw::AutomationFalse);
    std::printf("cold %.3f\n", openOnce(wizard, book));
    for (int i = 0; i < WarmOpens; ++i)
        std::printf("warm %.3f\n", openOnce(wizard, book));
    return 0;
}

struct Opens {
    double cold = -1;
    std::vector<double> warm;
};

QString selfPath;
std::unique_ptr<nlw::admin::AdminServer> server;
QString serverUrl;

Opens openInChild(const QString& folder)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(selfPath, {QStringLiteral("--child"), folder, serverUrl});
    Opens opens;
    if (!child.waitForFinished(300000) || child.exitCode() != 0)
        return opens;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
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

const QString& folderOf(int statements)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto& dir = folders[statements];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        prepareFolder(dir->path(), statements);
    }
    static std::map<int, QString> paths;
    return paths[statements] = dir->path();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One child process per iteration: its cold open, or the median of its warm opens.
void pickerOpen(benchmark::State& state, bool cold)
{
    const QString& folder = folderOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const Opens opens = openInChild(folder);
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
void Warm(benchmark::State& state)
{
    pickerOpen(state, false);
}

// 0 stands for the shipped catalogue.
#define SIZES                                                                                      \
    ArgName("statements")                                                                          \
        ->Arg(0)                                                                                   \
        ->Arg(100)                                                                                 \
        ->Arg(10000)                                                                               \
        ->Arg(100000)                                                                              \
        ->UseManualTime()                                                                          \
        ->Iterations(1)                                                                            \
        ->Repetitions(7)                                                                           \
        ->ReportAggregatesOnly(true)                                                               \
        ->Unit(benchmark::kMillisecond)
BENCHMARK(Cold)->SIZES;
BENCHMARK(Warm)->SIZES;

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.aggregate_name == "median")
                medians[run.run_name.function_name + "/" + run.run_name.args] =
                    run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians; // milliseconds
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C.UTF-8");
    if (argc == 4 && QByteArray(argv[1]) == "--child")
        return runChild(1, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    QCoreApplication application(argc, argv);
    selfPath = QCoreApplication::applicationFilePath();
    nlw::admin::AdminServerOptions options;
    options.log = [](const std::string&) {};
    server = std::make_unique<nlw::admin::AdminServer>(options);
    server->start(NLW_SOURCE_DIR "/data");
    serverUrl = QString::fromStdString(server->baseUrl());

    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\npicker open on %s, medians, EditFuncWiz to first paint, and ratio to the "
                "shipped catalogue's open:\n",
                qgetenv("QT_QPA_PLATFORM").constData());
    const double shippedCold = reporter.medians["Cold/statements:0"];
    const double shippedWarm = reporter.medians["Warm/statements:0"];
    for (const char* n : {"0", "100", "10000", "100000"}) {
        const double cold = reporter.medians[std::string("Cold/statements:") + n];
        const double warm = reporter.medians[std::string("Warm/statements:") + n];
        if (cold <= 0 || warm <= 0)
            continue;
        std::printf("  %-8s cold %7.1f ms (%.2fx), warm %7.1f ms (%.2fx)\n",
                    std::string(n) == "0" ? "shipped" : n, cold, cold / shippedCold, warm,
                    warm / shippedWarm);
    }
    benchmark::Shutdown();
    server->stop();
    return 0;
}
