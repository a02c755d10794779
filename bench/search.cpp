// The picker's search field at each keystroke, on generated catalogues of 10,000 and 100,000
// statements of about 500 bytes each: "Gather" collects every statement with its category,
// syntax and sample from the kept indexes (once per picker load), "Rank" matches and orders
// them for one and for two typed words (every keystroke). Goal: a keystroke's ranking on
// 100,000 statements stays under 100 ms, below what a typist notices.
#include "catalogue/CatalogueSearch.h"
#include "picker/SearchRanking.h"

#include "GeneratedCatalogue.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

struct Prepared {
    std::unique_ptr<QTemporaryDir> dir;
    std::vector<nlw::catalogue::CatalogueStatement> statements;
    std::vector<nlw::picker::SearchTexts> texts;
};

const Prepared& prepared(int count)
{
    static std::map<int, Prepared> cache;
    auto& p = cache[count];
    if (!p.dir) {
        p.dir = std::make_unique<QTemporaryDir>();
        if (!nlw::bench::writeCatalogue(nlw::bench::generateCatalogue(count, 100), p.dir->path()))
            std::fprintf(stderr, "cannot write the catalogue\n");
        p.statements =
            nlw::catalogue::catalogueStatements(nlw::catalogue::CatalogueReader(p.dir->path()));
        for (const auto& s : p.statements)
            p.texts.push_back({s.name, s.formula, s.category, s.sample});
    }
    return p;
}

void Gather(benchmark::State& state)
{
    const Prepared& p = prepared(static_cast<int>(state.range(0)));
    const nlw::catalogue::CatalogueReader reader(p.dir->path());
    for (auto _ : state)
        benchmark::DoNotOptimize(nlw::catalogue::catalogueStatements(reader));
    state.counters["statements"] = static_cast<double>(p.statements.size());
}

void Rank(benchmark::State& state, const char* query)
{
    const Prepared& p = prepared(static_cast<int>(state.range(0)));
    const QStringList words = nlw::picker::searchWords(QString::fromLatin1(query));
    std::size_t found = 0;
    for (auto _ : state) {
        const auto order = nlw::picker::rankMatches(words, p.texts);
        found = order.size();
        benchmark::DoNotOptimize(order.data());
    }
    state.counters["matches"] = static_cast<double>(found);
}

#define SIZES Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5)

BENCHMARK(Gather)->SIZES;
BENCHMARK_CAPTURE(Rank, OneWord, "stmt")->SIZES;
BENCHMARK_CAPTURE(Rank, TwoWords, "stmt 99")->SIZES;

} // namespace

BENCHMARK_MAIN();
