/*
 * Splits a query into words, folds words and texts to the same form, and scores a candidate by
 * where the words occur. matchScore compares bytes only, so both sides must have gone through
 * foldedText first.
 */
#include "catalogue/SearchMatch.h"

#include <algorithm>

namespace nlw::catalogue {

// Repeats are recognised by their folded form, but the word is returned as first typed: "Pump pump
// VALVE" gives "Pump" and "VALVE". Only the space character splits, so a tab stays inside its
// word.
QStringList searchWords(const QString& query)
{
    QStringList words;
    std::vector<std::string> seen;
    for (const QString& word : query.split(u' ', Qt::SkipEmptyParts)) {
        std::string folded = foldedText(word);
        if (std::find(seen.begin(), seen.end(), folded) != seen.end())
            continue;
        seen.push_back(std::move(folded));
        words << word;
        if (words.size() == MaxSearchWords)
            break;
    }
    return words;
}

// Pure ASCII text is folded byte by byte, which avoids the temporary strings of the Unicode path.
// A single character from 0x80 up sends the whole text through toCaseFolded. Both overloads must
// fold alike, or words would miss texts.
std::string foldedText(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return text.toString().toCaseFolded().toStdString();
    }
    std::string out(static_cast<std::size_t>(text.size()), '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = static_cast<char>(text[i].unicode());
        out[static_cast<std::size_t>(i)] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
    }
    return out;
}

std::string foldedText(std::string_view utf8)
{
    if (std::any_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) != 0; }))
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).toCaseFolded().toStdString();
    std::string out(utf8);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return out;
}

std::vector<std::string> foldedWords(const QStringList& words)
{
    std::vector<std::string> out;
    out.reserve(std::size_t(words.size()));
    for (const QString& word : words)
        out.push_back(foldedText(word));
    return out;
}

namespace {
// Gives the points of the best place only, so the tests must run from highest to lowest. A word
// found in both name and sample is not counted twice.
int wordScore(std::string_view word, const FoldedTexts& t)
{
    if (t.name == word)
        return 100;
    if (t.name.starts_with(word))
        return 60;
    if (t.name.find(word) != std::string_view::npos)
        return 40;
    if (t.syntax.find(word) != std::string_view::npos)
        return 20;
    if (t.group.find(word) != std::string_view::npos)
        return 15;
    if (t.sample.find(word) != std::string_view::npos)
        return 10;
    return 0;
}
} // namespace

// Adds up the words' points, but one word without a hit makes the whole score 0. For "add" and
// "valve", a candidate named "add" with "valve" in its syntax gets 100 + 20 = 120.
int matchScore(const std::vector<std::string>& foldedWords, const FoldedTexts& texts)
{
    if (foldedWords.empty())
        return 0;
    int total = 0;
    for (const std::string& word : foldedWords) {
        const int score = wordScore(word, texts);
        if (score == 0)
            return 0;
        total += score;
    }
    return total;
}

} // namespace nlw::catalogue
