// The picker's search field, on the shipped catalogue and on generated ones of 10,000 and 100,000
// statements of about 500 bytes each.
// - "Rank": the catalogue's statement table matched and ordered for a query (every keystroke):
//   one word, two, sixteen, and a pasted text of 1,000 words (of which sixteen are searched).
// - "FirstKeystroke" / "LaterKeystroke": in a fresh process (a child per repetition, the
//   catalogue's cache file present, as at every start after the first), the picker opened, then
//   "STMT.9" typed into the search field one key at a time: each key to the result list painted.
//   The first pays whatever the search needs first; the floor is the same on the shipped catalogue.
// Goal: every keystroke, the first too, within one frame (16 ms).
#include "catalogue/CatalogueSearch.h"
#include "catalogue/SearchMatch.h"
#include "entry/clsZuLogicFuncWiz.h"
#include "host/LibraryFolder.h"
#include "host/memory/MemoryApplication.h"
#include "library/LibraryStart.h"
#include "picker/frmPasteLogicFnc.h"
#include "ui/FormRegistry.h"

#include "GeneratedCatalogue.h"
#include "PickerHarness.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace {

void Rank(benchmark::State& state, const char* query, int repeat)
{
    const auto table = nlw::catalogue::statementTable(nlw::catalogue::CatalogueReader(
        nlw::bench::libraryFolderOf(static_cast<int>(state.range(0)))));
    if (!table) {
        state.SkipWithError("the catalogue cannot be read");
        return;
    }
    QStringList typed;
    for (int i = 0; i < repeat; ++i)
        typed << (repeat > 1 ? QString::fromLatin1(query).arg(i) : QString::fromLatin1(query));
    const QStringList words = nlw::catalogue::searchWords(typed.join(u' '));
    std::size_t found = 0;
    for (auto _ : state) {
        const auto order = table->rank(words);
        found = order.size();
        benchmark::DoNotOptimize(order.data());
    }
    state.counters["words"] = static_cast<double>(words.size());
    state.counters["matches"] = static_cast<double>(found);
}

#define RANK_SIZES Arg(0)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5)
BENCHMARK_CAPTURE(Rank, OneWord, "stmt", 1)->RANK_SIZES;
BENCHMARK_CAPTURE(Rank, TwoWords, "stmt 99", 1)->RANK_SIZES;
BENCHMARK_CAPTURE(Rank, SixteenWords, "s%1", 16)->RANK_SIZES;
BENCHMARK_CAPTURE(Rank, PastedThousandWords, "w%1", 1000)->RANK_SIZES;
// The worst a query can ask: sixteen words, each found in every name.
BENCHMARK_CAPTURE(Rank, SixteenWordsInEveryName,
                  "s t m . st tm mt t. stm tmt mt. stmt tmt. stmt. STMT S.", 1)
    ->RANK_SIZES;

bool inResults(QWidget* widget, const void* list)
{
    return widget == list || widget->parentWidget() == list;
}

// The child: opens the picker, types the query a key at a time; prints "key MS" per key.
int runChild(int argc, char** argv, const QString& folder)
{
    QApplication application(argc, argv);
    nlw::bench::ChildHost host(folder, QStringLiteral("http://127.0.0.1:9"));
    nlw::bench::PaintWatch pickerPaint(
        [](QWidget* w, const void*) {
            return qobject_cast<nlw::picker::frmPasteLogicFnc*>(w->window()) != nullptr;
        },
        nullptr);
    host.wizard->EditFuncWiz(host.book, QString());
    auto* picker =
        nlw::ui::loadedForm<nlw::picker::frmPasteLogicFnc>(host.wizard->sessionFor(host.book));
    if (!picker || !pickerPaint.wait())
        return 1;
    // The picker opens on the UDF tab: the statements are one click away.
    picker->findChild<QTabWidget*>()->setCurrentIndex(0);
    nlw::bench::flushEvents();
    auto* field = picker->findChild<QLineEdit*>(QStringLiteral("txtSearch"));
    field->setFocus(Qt::ShortcutFocusReason);
    nlw::bench::flushEvents();
    QListWidget* list = picker->funcSubCategory();
    for (const char key : QByteArray("STMT.9")) {
        nlw::bench::PaintWatch listPaint(inResults, list);
        QElapsedTimer clock;
        clock.start();
        QTest::keyClick(field, key);
        const bool painted = listPaint.wait();
        std::printf("key %.3f\n", painted ? clock.nsecsElapsed() / 1e6 : -1.0);
    }
    nlw::ui::FormRegistry::of(host.wizard->sessionFor(host.book)).unloadAll();
    nlw::bench::flushEvents();
    return 0;
}

std::vector<double> keysInChild(int statements, const QString& cacheFolder)
{
    std::vector<double> keys;
    for (const QByteArray& line : nlw::bench::runChild(
             {QStringLiteral("--child"), nlw::bench::libraryFolderOf(statements)}, cacheFolder)) {
        if (line.startsWith("key "))
            keys.push_back(line.mid(4).toDouble());
    }
    return keys;
}

// The first key, or the slowest of the later ones.
void keystroke(benchmark::State& state, bool first)
{
    const int statements = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const std::vector<double> keys = keysInChild(
            statements, nlw::bench::cacheFolderOf(statements, [&](const QString& cache) {
                keysInChild(statements, cache); // writes the cache file
            }));
        if (keys.size() < 2 || *std::min_element(keys.begin(), keys.end()) < 0) {
            state.SkipWithError("the result list did not paint");
            break;
        }
        const double ms = first ? keys.front() : *std::max_element(keys.begin() + 1, keys.end());
        state.SetIterationTime(ms / 1e3);
    }
}
void FirstKeystroke(benchmark::State& state)
{
    keystroke(state, true);
}
void LaterKeystroke(benchmark::State& state)
{
    keystroke(state, false);
}

BENCHMARK(FirstKeystroke)->NLW_CHILD_SIZES(0, 10000, 100000);
BENCHMARK(LaterKeystroke)->NLW_CHILD_SIZES(0, 10000, 100000);

} // namespace

int main(int argc, char** argv)
{
    nlw::bench::useBenchEnvironment();
    if (argc == 3 && QByteArray(argv[1]) == "--child")
        return runChild(1, argv, QString::fromLocal8Bit(argv[2]));
    QCoreApplication application(argc, argv);
    // Rank reads the catalogues in this process; it must not write the user's cache folder.
    nlw::bench::withoutCatalogueCacheFile();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
