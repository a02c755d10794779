#pragma once
// The picker's search over texts it holds itself (the functions of the logic files), with the
// catalogue's words and scoring (catalogue/SearchMatch.h): each word must occur, in any case, in
// one of a candidate's texts; a word in the name counts most, whole before leading before
// anywhere, then the syntax, the group, the sample. Best match first; equal matches keep their
// list order.
#include <QString>
#include <QStringList>
#include <vector>

namespace nlw::picker {

struct SearchTexts {
    QString name;
    QString syntax;
    QString group;
    QString sample;
};

// The words of a query: split at blanks, empty words and repeats dropped, at most 16.
QStringList searchWords(const QString& query);
// 0 when a word occurs nowhere (or there are no words).
int searchScore(const QStringList& words, const SearchTexts& texts);
// Positions of the matching candidates, best first.
std::vector<int> rankMatches(const QStringList& words, const std::vector<SearchTexts>& candidates);

} // namespace nlw::picker
