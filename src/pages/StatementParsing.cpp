/*
 * Recovers a page's inputs from a finished statement text. For LGF01 to LGF05,
 * canonicalStatementText turns loosely typed text into the page's own spelling, and the parsers
 * then split that strictly, with the name's case significant; a function call goes to
 * parseFunctionCall without that step. A split is accepted only if composing its parts gives the
 * same text again, so parts that composing would alter or drop are refused, not silently changed.
 */
#include "pages/StatementParsing.h"

#include "base/Trim.h"
#include "pages/LGF06Composition.h"

#include <QStringList>

namespace nlw::pages {

namespace {
// The rest of the text after the trimmed name and what follows it, or nothing.
std::optional<QString> after(const QString& text, const QString& statementName,
                             const QString& follow)
{
    // With name "ABC" and follow "=", "ABC=5" gives "5" and "ABC=" gives an empty value, which is
    // not the same as nothing. An empty name is refused because it would match any text.
    const QString head = trimBlanks(statementName) + follow;
    if (trimBlanks(statementName).isEmpty() || !text.startsWith(head))
        return std::nullopt;
    return text.mid(head.size());
}
// The blanks at either side of the first separator of part dropped; part unchanged when it
// holds no separator.
QString closeUpSeparator(const QString& part, const QString& separator)
{
    // An empty separator would be found at position 0 of any text, so it counts as not found.
    const qsizetype at = separator.isEmpty() ? -1 : part.indexOf(separator);
    if (at < 0)
        return part;
    // Only blanks around the first separator go: "A  = B = C" becomes "A=B = C", since later
    // separators belong to the value.
    qsizetype before = at;
    while (before > 0 && part.at(before - 1) == u' ')
        --before;
    qsizetype after = at + separator.size();
    while (after < part.size() && part.at(after) == u' ')
        ++after;
    return part.left(before) + separator + part.mid(after);
}
} // namespace

std::optional<QString> canonicalStatementText(const QString& text, const QString& statementName,
                                              PageKind kind, const QString& separator)
{
    const QString name = trimBlanks(statementName);
    if (name.isEmpty() || !text.startsWith(name, Qt::CaseInsensitive))
        return std::nullopt;
    const QString sep = trimBlanks(separator);
    // The name as typed is cut off here and the catalogue's spelling is put in front of the rest
    // below.
    const QString rest = text.mid(name.size());
    switch (kind) {
    case PageKind::LGF01:
    case PageKind::LGF03: {
        // Only blanks may stand between the name and the separator.
        const QString value = closeUpSeparator(rest, sep);
        // Closing up removes blanks only, so anything else before the separator shows here: for
        // "ABC", the text "abc = 5" becomes "ABC=5", but "ABCX=5" is refused.
        if (sep.isEmpty() || !value.startsWith(sep))
            return std::nullopt;
        return name + value;
    }
    case PageKind::LGF04:
    case PageKind::LGF05:
    case PageKind::LGF02: {
        // The bare name passes for all three kinds, though of their parsers only parseAssignments
        // accepts it.
        if (rest.isEmpty())
            return name;
        // Without this blank, "ABCD 1" would be read as statement "ABC".
        if (!rest.startsWith(u' '))
            return std::nullopt;
        if (kind == PageKind::LGF05)
            return name + rest;
        if (kind == PageKind::LGF04)
            return name + u' ' + closeUpSeparator(rest.mid(1), sep);
        // Each row is closed up by itself, because closeUpSeparator treats just the first
        // separator it finds: "A = 1, B = 2" becomes "A=1, B=2".
        QStringList rows = rest.mid(1).split(QStringLiteral(", "));
        for (QString& row : rows)
            row = closeUpSeparator(row, sep);
        return name + u' ' + rows.join(QStringLiteral(", "));
    }
    case PageKind::LGF06:
    case PageKind::LGS01:
        break;
    }
    return std::nullopt;
}

// The name must match in case here. The check on what follows keeps "ABCD=1" from counting as
// "ABC" when afterName is "=".
bool beginsWithStatement(const QString& text, const QString& statementName,
                         const QString& afterName)
{
    const QString name = trimBlanks(statementName);
    if (name.isEmpty() || !text.startsWith(name))
        return false;
    return text.size() == name.size() || QStringView(text).mid(name.size()).startsWith(afterName);
}

std::optional<QString> parseNameValue(const QString& text, const QString& statementName,
                                      const QString& separator)
{
    const auto value = after(text, statementName, trimBlanks(separator));
    if (!value || composeNameValue(statementName, separator, *value) != text)
        return std::nullopt;
    return value;
}

std::optional<std::pair<QString, QString>>
parseDimensionMember(const QString& text, const QString& statementName, const QString& separator)
{
    const auto rest = after(text, statementName, QStringLiteral(" "));
    if (!rest)
        return std::nullopt;
    // With an empty separator the whole rest becomes the dimension and the member stays empty.
    // Otherwise "D=1=2" splits into "D" and "1=2", and an empty dimension is let through to the
    // comparison below.
    const QString sep = trimBlanks(separator);
    // Any split composes the same text; the first separator gives the dimension.
    const qsizetype at = sep.isEmpty() ? rest->size() : rest->indexOf(sep);
    if (at < 0)
        return std::nullopt;
    std::pair<QString, QString> parts{rest->left(at), rest->mid(at + sep.size())};
    if (composeDimensionMember(statementName, separator, parts.first, parts.second) != text)
        return std::nullopt;
    return parts;
}

std::optional<QString> parseNameBlankValue(const QString& text, const QString& statementName)
{
    const auto value = after(text, statementName, QStringLiteral(" "));
    if (!value || composeNameBlankValue(statementName, *value) != text)
        return std::nullopt;
    return value;
}

std::optional<std::vector<AssignmentRow>> parseAssignments(const QString& text,
                                                           const QString& statementName,
                                                           const QString& separator, int maxRows)
{
    const QString sep = trimBlanks(separator);
    std::vector<AssignmentRow> rows;
    // The bare name gives an empty list, meaning a valid statement without rows; nothing means the
    // text cannot be read.
    if (text == trimBlanks(statementName) && !text.isEmpty())
        return rows;
    const auto body = after(text, statementName, QStringLiteral(" "));
    if (!body || body->isEmpty() || sep.isEmpty())
        return std::nullopt;
    for (const QString& part : body->split(QStringLiteral(", "))) {
        const qsizetype at = part.indexOf(sep);
        // Refuses a part without a separator (-1) as well as one with no dimension before it (0).
        // One such part rejects the whole text, as in "A=1, 2".
        if (at <= 0)
            return std::nullopt;
        rows.push_back({part.left(at), sep, part.mid(at + sep.size())});
    }
    // Extra rows are refused, not cut off, since a later Paste would lose them.
    if (static_cast<int>(rows.size()) > maxRows)
        return std::nullopt;
    // Catches incomplete rows: for "ABC A=1, B=" the row without a member is left out of the
    // composed text, which then differs.
    const PasteOutcome composed = pasteLGF02(statementName, rows, QString());
    if (composed.text != text)
        return std::nullopt;
    return rows;
}

std::optional<ParsedCall> parseFunctionCall(const QString& text)
{
    const qsizetype open = text.indexOf(u'(');
    // Refuses a text without a parenthesis and one with no name before it.
    if (open <= 0 || !text.endsWith(u')'))
        return std::nullopt;
    // The first "(" pairs with the final ")", so nested calls stay whole: "F(G(1),2)" gives "F"
    // and "G(1),2". The 2 taken off stands for these two parentheses; "F()" leaves length 3 - 1 -
    // 2 = 0, an empty value.
    ParsedCall call{text.left(open), text.mid(open + 1, text.size() - open - 2)};
    // "()" as the option text: no value is required, so the call composes whatever it holds.
    if (composeFunctionCall(call.name, call.value, QStringLiteral("()")).text != text)
        return std::nullopt;
    return call;
}

} // namespace nlw::pages
