// Edit Cell as a user feels it: Ctrl+E in the picker over a cell that holds a statement, to the
// statement's page painted with the cell's values, on the shipped catalogue and on generated
// ones of 10,000 and 100,000 statements. "Cold" is the first Edit Cell in a fresh process (a
// child process per repetition, the catalogue's cache file present, as at every start after the
// first); "Warm" the Edit Cell in a picker opened again in that process. "Work" is the time the
// key's handler takes before the page shows (the goal: within one frame, 16 ms), "Painted" the
// time to the page's first paint. The statement is an LGF02 one near the end of the catalogue.
// The floor is Ctrl+E on the shipped catalogue, in the same run.
#include "entry/clsZuLogicFuncWiz.h"
#include "host/LibraryFolder.h"
#include "host/memory/MemoryApplication.h"
#include "host/memory/MemoryWorkbook.h"
#include "library/LibraryStart.h"
#include "pages/StatementPage.h"
#include "picker/frmPasteLogicFnc.h"
#include "ui/FormRegistry.h"

#include "GeneratedCatalogue.h"
#include "MedianReporter.h"
#include "PickerHarness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

bool inPage(QWidget* widget, const void*)
{
    return qobject_cast<nlw::pages::StatementPage*>(widget->window()) != nullptr;
}
bool inPicker(QWidget* widget, const void*)
{
    return qobject_cast<nlw::picker::frmPasteLogicFnc*>(widget->window()) != nullptr;
}

// The cell text of the statement Edit Cell reopens: an LGF02 one near the end.
QString cellText(int statements)
{
    if (statements == 0)
        return QStringLiteral("FOCUS Entity=E100, Time=2025.01");
    return QStringLiteral("STMT.%1 Entity=E100, Time=2025.01").arg(statements - 4);
}

struct Times {
    double work = -1;
    double painted = -1;
};

// Opens the picker, presses Ctrl+E in it and waits for the page's paint.
Times editOnce(nlw::clsZuLogicFuncWiz& wizard, const std::shared_ptr<nlw::host::Workbook>& book)
{
    nlw::bench::PaintWatch pickerPaint(inPicker, nullptr);
    wizard.EditFuncWiz(book, QString());
    auto* picker = nlw::ui::loadedForm<nlw::picker::frmPasteLogicFnc>(wizard.sessionFor(book));
    if (!picker || !pickerPaint.wait())
        return {};
    picker->activateWindow();
    if (!QTest::qWaitFor([&] { return picker->isActiveWindow(); }, 2000))
        return {};
    nlw::bench::flushEvents();

    Times times;
    nlw::bench::PaintWatch pagePaint(inPage, nullptr);
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(picker, Qt::Key_E, Qt::ControlModifier);
    times.work = clock.nsecsElapsed() / 1e6;
    if (pagePaint.wait())
        times.painted = clock.nsecsElapsed() / 1e6;
    nlw::ui::FormRegistry::of(wizard.sessionFor(book)).unloadAll();
    nlw::bench::flushEvents();
    return times;
}

int runChild(int argc, char** argv, const QString& folder, int statements)
{
    QApplication application(argc, argv);
    nlw::bench::ChildHost host(folder, QStringLiteral("http://127.0.0.1:9"));
    host.book->activeWorksheet()->setCellText(2, 3, cellText(statements));
    host.app->selectCell(2, 3);
    for (const char* kind : {"cold", "warm"}) {
        const Times t = editOnce(*host.wizard, host.book);
        std::printf("%s %.3f %.3f\n", kind, t.work, t.painted);
    }
    return 0;
}

std::map<std::string, Times> editsInChild(int statements, const QString& cacheFolder)
{
    std::map<std::string, Times> out;
    for (const QByteArray& line :
         nlw::bench::runChild({QStringLiteral("--child"), nlw::bench::libraryFolderOf(statements),
                               QString::number(statements)},
                              cacheFolder)) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 3)
            out[parts[0].toStdString()] = Times{parts[1].toDouble(), parts[2].toDouble()};
    }
    return out;
}

void editCell(benchmark::State& state, const char* kind, bool painted)
{
    const int statements = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const auto times = editsInChild(
            statements, nlw::bench::cacheFolderOf(statements, [&](const QString& cache) {
                editsInChild(statements, cache); // writes the cache file
            }));
        const auto it = times.find(kind);
        const double ms = it == times.end() ? -1 : painted ? it->second.painted : it->second.work;
        if (ms < 0) {
            state.SkipWithError("the page did not show");
            break;
        }
        state.SetIterationTime(ms / 1e3);
    }
}

BENCHMARK_CAPTURE(editCell, ColdWork, "cold", false)->NLW_CHILD_SIZES(0, 10000, 100000);
BENCHMARK_CAPTURE(editCell, ColdPainted, "cold", true)->NLW_CHILD_SIZES(0, 10000, 100000);
BENCHMARK_CAPTURE(editCell, WarmWork, "warm", false)->NLW_CHILD_SIZES(0, 10000, 100000);
BENCHMARK_CAPTURE(editCell, WarmPainted, "warm", true)->NLW_CHILD_SIZES(0, 10000, 100000);

} // namespace

int main(int argc, char** argv)
{
    nlw::bench::useBenchEnvironment();
    if (argc == 4 && QByteArray(argv[1]) == "--child")
        return runChild(1, argv, QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());

    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    nlw::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nEdit Cell on %s, medians, and ratio to the shipped catalogue's:\n",
                qgetenv("QT_QPA_PLATFORM").constData());
    for (const char* kind : {"ColdWork", "ColdPainted", "WarmWork", "WarmPainted"}) {
        const std::string name = std::string("editCell/") + kind + "/statements:";
        const double shipped = reporter.runMedian(name + "0");
        for (const char* n : {"0", "10000", "100000"}) {
            const double ms = reporter.runMedian(name + n);
            if (ms > 0 && shipped > 0)
                std::printf("  %-12s %-8s %7.2f ms (%.2fx)\n", kind,
                            std::string(n) == "0" ? "shipped" : n, ms, ms / shipped);
        }
    }
    benchmark::Shutdown();
    return 0;
}
