#pragma once
// How a search matches and orders statements and functions: the typed words, each of which must
// occur (in any case) in one of a candidate's texts; a word in the name counts most, whole before
// leading before anywhere, then the syntax, the group, the sample. Texts and words are compared
// case-folded, in UTF-8, so that a table of folded texts is searched without converting it.
#include <QString>
#include <QStringList>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nlw::catalogue {

// A query's words beyond this many are not searched for: each word costs a pass over the
// candidates, and a pasted text could bring thousands.
inline constexpr int MaxSearchWords = 16;

// The words of a query: split at blanks, empty words and repeats (in any case) dropped, at most
// MaxSearchWords.
QStringList searchWords(const QString& query);

// Text case-folded (as a case-insensitive comparison folds it), in UTF-8.
std::string foldedText(QStringView text);
std::string foldedText(std::string_view utf8);

struct FoldedTexts {
    std::string_view name;
    std::string_view syntax;
    std::string_view group;
    std::string_view sample;
};

// 0 when a word occurs nowhere (or there are no words); words folded.
int matchScore(const std::vector<std::string>& foldedWords, const FoldedTexts& texts);

// The folded words of searchWords(query).
std::vector<std::string> foldedWords(const QStringList& words);

} // namespace nlw::catalogue
