// One statement click (FillStatementRecord) on generated catalogues of 100, 1,000 and 10,000
// statements, against pugixml's bare parse of the same description file. "Click" reuses the
// parsed file while it is unchanged (the usual case); "ColdClick" reads and parses it afresh.
#include "catalogue/CatalogueIndex.h"
#include "catalogue/CatalogueReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>

namespace {

struct Generated {
    std::unique_ptr<QTemporaryDir> dir;
    QString last; // the name of the last statement, the farthest from the start
};

// About 500 bytes per statement element.
Generated generate(int count)
{
    Generated g{std::make_unique<QTemporaryDir>(), QString()};
    QByteArray desc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<statements>\n";
    QByteArray catg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<catalogue>\n"
                      "  <category name=\"Generated\">\n";
    for (int i = 0; i < count; ++i) {
        const QByteArray name = "STMT." + QByteArray::number(i);
        catg += "    <statement>" + name + "</statement>\n";
        desc += "  <statement name=\"" + name +
                "\">\n"
                "    <parmCnt>3</parmCnt>\n"
                "    <AppName>LGF01</AppName>\n"
                "    <Formular>" +
                name +
                "=&lt;value&gt;</Formular>\n"
                "    <FormularOpt><option>FIRST</option><option>SECOND</option>"
                "<option>THIRD</option></FormularOpt>\n"
                "    <ShortDesc>stmt_" +
                QByteArray::number(i) +
                ".htm</ShortDesc>\n"
                "    <LongDesc>stmt_" +
                QByteArray::number(i) +
                "</LongDesc>\n"
                "    <SampleCode>" +
                name +
                "=FIRST</SampleCode>\n"
                "    <Note>Sets the value of the statement for the following lines of the "
                "logic file; a later line of the same kind replaces it. Padding text.</Note>\n"
                "  </statement>\n";
        g.last = QString::fromLatin1(name);
    }
    desc += "</statements>\n";
    catg += "  </category>\n</catalogue>\n";
    QFile d(g.dir->path() + "/NorvoLogicDesc.xml");
    QFile c(g.dir->path() + "/NorvoLogicCatg.xml");
    if (d.open(QIODevice::WriteOnly))
        d.write(desc);
    if (c.open(QIODevice::WriteOnly))
        c.write(catg);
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

void PugixmlParse(benchmark::State& state)
{
    Generated& g = catalogueOf(static_cast<int>(state.range(0)));
    // Reading the file and parsing it, the least any fresh read must do. (pugixml's load_file
    // reads the file much more slowly than this here, so it would flatter the click.)
    const QString path = g.dir->path() + "/NorvoLogicDesc.xml";
    for (auto _ : state) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot read");
        const QByteArray bytes = in.readAll();
        pugi::xml_document doc;
        benchmark::DoNotOptimize(
            doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
}

BENCHMARK(Click)->Arg(100)->Arg(1000)->Arg(10000)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(ColdClick)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(PugixmlParse)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// Keeps the medians so that the ratios to the bare parse can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.aggregate_name == "median") {
                const std::string name = run.run_name.function_name + "/" + run.run_name.args;
                medians[name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians; // seconds
};

} // namespace

int main(int argc, char** argv)
{
    // Keep freed memory in the process: otherwise every large document given back to the system
    // costs page faults on the next parse, which swamps the parse itself (4x here).
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nmedian per click, and ratio to pugixml's bare parse of the same file:\n");
    for (const char* n : {"100", "1000", "10000"}) {
        const auto value = [&](const char* bench) {
            auto it = reporter.medians.find(std::string(bench) + "/" + n);
            return it == reporter.medians.end() ? 0.0 : it->second;
        };
        const double parse = value("PugixmlParse");
        if (parse <= 0)
            continue;
        std::printf("  %6s statements: click %9.1f us (%.3fx), cold click %9.1f us (%.3fx), "
                    "bare parse %9.1f us\n",
                    n, value("Click") * 1e6, value("Click") / parse, value("ColdClick") * 1e6,
                    value("ColdClick") / parse, parse * 1e6);
    }
    benchmark::Shutdown();
    return 0;
}
