/*
 * Folds a candidate's texts and the query's words alike, then leaves the scoring to the
 * catalogue's matcher. Ranking folds the words once for all candidates and returns positions, so
 * the caller's list stays as it is.
 */
#include "picker/SearchRanking.h"

#include "catalogue/SearchMatch.h"

#include <algorithm>
#include <string>

namespace nlw::picker {

QStringList searchWords(const QString& query)
{
    return catalogue::searchWords(query);
}

namespace {
int score(const std::vector<std::string>& words, const SearchTexts& t)
{
    const std::string name = catalogue::foldedText(t.name);
    const std::string syntax = catalogue::foldedText(t.syntax);
    const std::string group = catalogue::foldedText(t.group);
    const std::string sample = catalogue::foldedText(t.sample);
    return catalogue::matchScore(words, {name, syntax, group, sample});
}
} // namespace

int searchScore(const QStringList& words, const SearchTexts& texts)
{
    return score(catalogue::foldedWords(words), texts);
}

std::vector<int> rankMatches(const QStringList& words, const std::vector<SearchTexts>& candidates)
{
    const std::vector<std::string> folded = catalogue::foldedWords(words);
    std::vector<std::pair<int, int>> scored; // (score, position)
    for (int i = 0; i < static_cast<int>(candidates.size()); ++i) {
        // A score of 0 means no match and leaves the candidate out.
        if (const int s = score(folded, candidates[static_cast<size_t>(i)]))
            scored.emplace_back(s, i);
    }
    // Must be stable to keep equal scores in list order: scores 5, 0, 9, 5 give positions 2, 0, 3.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int> order;
    order.reserve(scored.size());
    for (const auto& s : scored)
        order.push_back(s.second);
    return order;
}

} // namespace nlw::picker
