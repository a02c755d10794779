// The statement click (FillStatementRecord) on generated catalogues of 100, 10,000 and 100,000
// statements of about 500 bytes each. "Click" finds the kept index (the usual case); "ColdClick"
// reads, decodes, parses and indexes the file afresh, as the first click in a process or after
// an edit does. Beside them, what any fresh read costs at least: reading the file, and pugixml's
// parse of it copied, in place, and in place with parse_minimal (the options for the cold
// click). "Kept" is the heap the kept index holds, against the files' size. "Check" is
// `catalogue check` on a file of 10,000 and 40,000 duplicate descriptions (one problem each),
// against pugixml's parse of the same file. Every ratio is a ratio of medians.
#include "catalogue/CatalogueCheck.h"
#include "catalogue/CatalogueIndex.h"
#include "catalogue/CatalogueReader.h"

#include "GeneratedCatalogue.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>
#include <string.h>
#include <string>

namespace {

struct Generated {
    std::unique_ptr<QTemporaryDir> dir;
    QString last;     // the name of the last statement, the farthest from the start
    qint64 bytes = 0; // both files
};

void writeTo(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// About 500 bytes per statement element, all in one category.
Generated generate(int count)
{
    Generated g{std::make_unique<QTemporaryDir>(), QString()};
    const nlw::bench::GeneratedCatalogue made = nlw::bench::generateCatalogue(count, count);
    if (!nlw::bench::writeCatalogue(made, g.dir->path()))
        std::fprintf(stderr, "cannot write the catalogue\n");
    g.last = made.lastStatement;
    g.bytes = made.categories.size() + made.descriptions.size();
    return g;
}

// One category of statement A, described `copies` times: one problem per later copy.
Generated generateDuplicates(int copies)
{
    Generated g{std::make_unique<QTemporaryDir>(), QStringLiteral("A")};
    QByteArray desc = "<r>\n";
    for (int i = 0; i < copies; ++i)
        desc += "<s n=\"A\"><parmCnt>1</parmCnt><AppName>LGS01</AppName><ShortDesc>a</ShortDesc>"
                "<LongDesc>a</LongDesc></s>\n";
    desc += "</r>\n";
    const QByteArray catg = "<r>\n<c n=\"a\"><s>A</s></c>\n</r>\n";
    writeTo(g.dir->path() + "/NorvoLogicDesc.xml", desc);
    writeTo(g.dir->path() + "/NorvoLogicCatg.xml", catg);
    g.bytes = desc.size() + catg.size();
    return g;
}

Generated& catalogueOf(int count)
{
    static std::map<int, Generated> made;
    auto it = made.find(count);
    if (it == made.end())
        it = made.emplace(count, generate(count)).first;
    return it->second;
}

Generated& duplicatesOf(int count)
{
    static std::map<int, Generated> made;
    auto it = made.find(count);
    if (it == made.end())
        it = made.emplace(count, generateDuplicates(count)).first;
    return it->second;
}

QByteArray readAll(const QString& path)
{
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

void Click(benchmark::State& state)
{
    Generated& g = catalogueOf(static_cast<int>(state.range(0)));
    const nlw::catalogue::CatalogueReader reader(g.dir->path());
    nlw::StatementRecord record;
    bool ready = false;
    for (auto _ : state) {
        reader.fillStatementRecord(g.last, record, ready);
        benchmark::DoNotOptimize(ready);
    }
    if (!ready)
        state.SkipWithError("statement not found");
}

void ColdClick(benchmark::State& state)
{
    Generated& g = catalogueOf(static_cast<int>(state.range(0)));
    const nlw::catalogue::CatalogueReader reader(g.dir->path());
    nlw::StatementRecord record;
    bool ready = false;
    for (auto _ : state) {
        nlw::catalogue::clearCatalogueCache();
        reader.fillStatementRecord(g.last, record, ready);
        benchmark::DoNotOptimize(ready);
    }
    if (!ready)
        state.SkipWithError("statement not found");
}

// What the picker's open reads of the catalogue, in a fresh process: the category list, the
// first category's statements and the first click. Every page the reader touches is new to the
// process, as at a user's first open; the child prints its time in microseconds.
int firstOpenChild(const QString& folder, const QString& statement)
{
    QElapsedTimer clock;
    clock.start();
    const nlw::catalogue::CatalogueReader reader(folder);
    const bool listed = !reader.categories().isEmpty() && !reader.statements(0).isEmpty();
    nlw::StatementRecord record;
    bool ready = false;
    reader.fillStatementRecord(statement, record, ready);
    std::printf("%.1f\n", static_cast<double>(clock.nsecsElapsed()) / 1e3);
    return listed && ready ? 0 : 1;
}

std::string selfPath;

void FirstOpenInProcess(benchmark::State& state)
{
    Generated& g = catalogueOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QProcess child;
        child.start(QString::fromStdString(selfPath),
                    {QStringLiteral("--first-open"), g.dir->path(), g.last});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            state.SkipWithError("the child failed");
            break;
        }
        state.SetIterationTime(child.readAllStandardOutput().trimmed().toDouble() / 1e6);
    }
}

// The heap held by the kept indexes of both files, after the category list and one click.
void Kept(benchmark::State& state)
{
    Generated& g = catalogueOf(static_cast<int>(state.range(0)));
    const nlw::catalogue::CatalogueReader reader(g.dir->path());
    double kept = 0;
    for (auto _ : state) {
        nlw::catalogue::clearCatalogueCache();
        malloc_trim(0);
        const struct mallinfo2 before = mallinfo2();
        nlw::StatementRecord record;
        bool ready = false;
        benchmark::DoNotOptimize(reader.statements(0));
        reader.fillStatementRecord(g.last, record, ready);
        const struct mallinfo2 after = mallinfo2();
        kept = static_cast<double>((after.uordblks + after.hblkhd) -
                                   (before.uordblks + before.hblkhd));
    }
    state.counters["kept_MB"] = kept / 1e6;
    state.counters["files_MB"] = static_cast<double>(g.bytes) / 1e6;
    state.counters["kept_per_file_byte"] = kept / static_cast<double>(g.bytes);
}

void ReadFile(benchmark::State& state)
{
    Generated& g = catalogueOf(static_cast<int>(state.range(0)));
    const QString path = g.dir->path() + "/NorvoLogicDesc.xml";
    const QByteArray key = "name=\"" + g.last.toLatin1() + "\"";
    for (auto _ : state) {
        const QByteArray bytes = readAll(path);
        // Reading only what is needed: the file and a search for the one element.
        benchmark::DoNotOptimize(::memmem(bytes.constData(), static_cast<size_t>(bytes.size()),
                                          key.constData(), static_cast<size_t>(key.size())));
    }
}

enum class Parse { Copy, InPlace, InPlaceMinimal };

void pugixmlParse(benchmark::State& state, const QString& path, Parse how)
{
    const unsigned options = how == Parse::InPlaceMinimal
                                 ? pugi::parse_minimal
                                 : pugi::parse_default | pugi::parse_ws_pcdata_single;
    for (auto _ : state) {
        QByteArray bytes = readAll(path);
        pugi::xml_document doc;
        if (how == Parse::Copy)
            benchmark::DoNotOptimize(
                doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), options));
        else
            benchmark::DoNotOptimize(
                doc.load_buffer_inplace(bytes.data(), static_cast<size_t>(bytes.size()), options));
    }
}

void PugixmlParse(benchmark::State& state)
{
    pugixmlParse(state,
                 catalogueOf(static_cast<int>(state.range(0))).dir->path() + "/NorvoLogicDesc.xml",
                 Parse::Copy);
}

void PugixmlInPlace(benchmark::State& state)
{
    pugixmlParse(state,
                 catalogueOf(static_cast<int>(state.range(0))).dir->path() + "/NorvoLogicDesc.xml",
                 Parse::InPlace);
}

void PugixmlInPlaceMinimal(benchmark::State& state)
{
    pugixmlParse(state,
                 catalogueOf(static_cast<int>(state.range(0))).dir->path() + "/NorvoLogicDesc.xml",
                 Parse::InPlaceMinimal);
}

void Check(benchmark::State& state)
{
    Generated& g = duplicatesOf(static_cast<int>(state.range(0)));
    std::size_t problems = 0;
    for (auto _ : state)
        problems = nlw::catalogue::checkCatalogue(g.dir->path()).size();
    state.counters["problems"] = static_cast<double>(problems);
}

void CheckParse(benchmark::State& state)
{
    Generated& g = duplicatesOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const char* name : {"/NorvoLogicCatg.xml", "/NorvoLogicDesc.xml"}) {
            const QByteArray bytes = readAll(g.dir->path() + QLatin1String(name));
            pugi::xml_document doc;
            benchmark::DoNotOptimize(
                doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
        }
    }
}

#define SIZES Arg(100)->Arg(10000)->Arg(100000)->Repetitions(7)->ReportAggregatesOnly(true)
BENCHMARK(Click)->SIZES;
BENCHMARK(ColdClick)->SIZES->Unit(benchmark::kMicrosecond);
BENCHMARK(FirstOpenInProcess)->SIZES->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Kept)->SIZES->Iterations(1);
BENCHMARK(ReadFile)->SIZES->Unit(benchmark::kMicrosecond);
BENCHMARK(PugixmlParse)->SIZES->Unit(benchmark::kMicrosecond);
BENCHMARK(PugixmlInPlace)->SIZES->Unit(benchmark::kMicrosecond);
BENCHMARK(PugixmlInPlaceMinimal)->SIZES->Unit(benchmark::kMicrosecond);
BENCHMARK(Check)->Arg(10000)->Arg(40000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(
    benchmark::kMillisecond);
BENCHMARK(CheckParse)
    ->Arg(10000)
    ->Arg(40000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// Keeps the medians so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.aggregate_name == "median") {
                const std::string name = run.run_name.function_name + "/" + run.run_name.args;
                medians[name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
                for (const auto& [counter, value] : run.counters)
                    counters[name + ":" + counter] = value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double median(const std::string& bench, const std::string& arg) const
    {
        auto it = medians.find(bench + "/" + arg);
        return it == medians.end() ? 0.0 : it->second;
    }
    double counter(const std::string& bench, const std::string& arg, const char* name) const
    {
        auto it = counters.find(bench + "/" + arg + ":" + name);
        return it == counters.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> medians; // seconds
    std::map<std::string, double> counters;
};

} // namespace

int main(int argc, char** argv)
{
    // What these figures measure is the reading of the files.
    nlw::bench::withoutCatalogueCacheFile();
    if (argc == 4 && std::string(argv[1]) == "--first-open")
        return firstOpenChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    selfPath = argv[0];
    benchmark::Initialize(&argc, argv);
    RatioReporter r;
    benchmark::RunSpecifiedBenchmarks(&r);
    std::printf(
        "\nmedians: click warm and cold, the floors of a fresh read, and the memory kept\n");
    for (const char* n : {"100", "10000", "100000"}) {
        if (r.median("ColdClick", n) <= 0)
            continue;
        std::printf("  %6s statements: click %.2f us, cold click %.0f us (%.2fx the copied "
                    "parse), lists and click in a fresh process %.0f us; read+find %.0f us, parse "
                    "copied %.0f / in place %.0f / in place "
                    "minimal %.0f us; kept %.1f MB for %.1f MB of files (%.2fx)\n",
                    n, r.median("Click", n) * 1e6, r.median("ColdClick", n) * 1e6,
                    r.median("ColdClick", n) / r.median("PugixmlParse", n),
                    r.median("FirstOpenInProcess", n) * 1e6, r.median("ReadFile", n) * 1e6,
                    r.median("PugixmlParse", n) * 1e6, r.median("PugixmlInPlace", n) * 1e6,
                    r.median("PugixmlInPlaceMinimal", n) * 1e6, r.counter("Kept", n, "kept_MB"),
                    r.counter("Kept", n, "files_MB"), r.counter("Kept", n, "kept_per_file_byte"));
    }
    for (const char* n : {"10000", "40000"}) {
        if (r.median("Check", n) <= 0)
            continue;
        std::printf("  check, %5s duplicates: %.1f ms, %.2fx pugixml's parse of the files "
                    "(%.1f ms)\n",
                    n, r.median("Check", n) * 1e3, r.median("Check", n) / r.median("CheckParse", n),
                    r.median("CheckParse", n) * 1e3);
    }
    benchmark::Shutdown();
    return 0;
}
