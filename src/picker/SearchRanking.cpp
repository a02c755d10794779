/*
 * Scores candidates against the typed words and returns the positions of those that match, best
 * first. rankMatches calls searchScore for each candidate, which adds up one wordScore per word.
 * Throughout, a score of 0 means no match.
 */
#include "picker/SearchRanking.h"

#include <algorithm>

namespace nlw::picker {

QStringList searchWords(const QString& query)
{
    return query.split(u' ', Qt::SkipEmptyParts);
}

namespace {
// The tests run from the highest score down, so a word counts once, at its best place: "sum" gives
// 60 for the name "SUMIF", even if the syntax holds it too.
int wordScore(const QString& word, const SearchTexts& t)
{
    const auto ci = Qt::CaseInsensitive;
    if (t.name.compare(word, ci) == 0)
        return 100;
    if (t.name.startsWith(word, ci))
        return 60;
    if (t.name.contains(word, ci))
        return 40;
    if (t.syntax.contains(word, ci))
        return 20;
    if (t.group.contains(word, ci))
        return 15;
    if (t.sample.contains(word, ci))
        return 10;
    return 0;
}
} // namespace

int searchScore(const QStringList& words, const SearchTexts& texts)
{
    if (words.isEmpty())
        return 0;
    int total = 0;
    for (const QString& word : words) {
        const int score = wordScore(word, texts);
        // One missing word discards the points already added.
        if (score == 0)
            return 0;
        total += score;
    }
    return total;
}

std::vector<int> rankMatches(const QStringList& words, const std::vector<SearchTexts>& candidates)
{
    std::vector<std::pair<int, int>> scored; // (score, position)
    for (int i = 0; i < static_cast<int>(candidates.size()); ++i) {
        if (const int score = searchScore(words, candidates[static_cast<size_t>(i)]))
            scored.emplace_back(score, i);
    }
    // Positions were added in ascending order; a sort that is not stable could shuffle equal
    // scores.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int> order;
    order.reserve(scored.size());
    for (const auto& s : scored)
        order.push_back(s.second);
    return order;
}

} // namespace nlw::picker
