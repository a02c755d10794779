/*
 * Turns the statement name, separator and inputs into the text a Paste delivers, without touching
 * a widget or keeping state. The paste functions for single entries compose their text, decide
 * whether the input counts as empty, and let choosePaste pick between that text and the sample;
 * the row-based one makes the same choice itself once it knows which rows are complete. The
 * parsing code runs these same functions to check its results, so a change of spacing here also
 * changes which texts can be read back.
 */
#include "pages/StatementComposition.h"

#include "base/Trim.h"

namespace nlw::pages {

QString composeNameValue(const QString& statementName, const QString& separator,
                         const QString& value)
{
    return trimBlanks(statementName) + trimBlanks(separator) + trimBlanks(value);
}

QString composeDimensionMember(const QString& statementName, const QString& separator,
                               const QString& dimension, const QString& member)
{
    return trimBlanks(statementName) + u' ' + trimBlanks(dimension) + trimBlanks(separator) +
           trimBlanks(member);
}

QString composeNameBlankValue(const QString& statementName, const QString& value)
{
    return trimBlanks(statementName) + u' ' + trimBlanks(value);
}

PasteOutcome choosePaste(const QString& composed, bool inputEmpty, const QString& sampleCode)
{
    // A sample of blanks alone counts as none, so an empty input then still delivers the composed
    // text.
    if (inputEmpty && !trimBlanks(sampleCode).isEmpty())
        return {true, trimBlanks(sampleCode)};
    return {false, composed};
}

PasteOutcome pasteLGF01(const QString& statementName, const QString& separator,
                        const QString& comboText, const QString& sampleCode)
{
    return choosePaste(composeNameValue(statementName, separator, comboText),
                       trimBlanks(comboText).isEmpty(), sampleCode);
}

PasteOutcome pasteLGF03(const QString& statementName, const QString& separator, const QString& text,
                        const QString& sampleCode)
{
    return pasteLGF01(statementName, separator, text, sampleCode);
}

PasteOutcome pasteLGF04(const QString& statementName, const QString& separator,
                        const QString& dimension, const QString& member, const QString& sampleCode)
{
    // One filled box is enough to compose: name "SET", dimension "A", separator "=" and an empty
    // member give "SET A=" even when there is a sample.
    const bool empty = trimBlanks(dimension).isEmpty() && trimBlanks(member).isEmpty();
    return choosePaste(composeDimensionMember(statementName, separator, dimension, member), empty,
                       sampleCode);
}

PasteOutcome pasteLGF05(const QString& statementName, const QString& value,
                        const QString& sampleCode)
{
    return choosePaste(composeNameBlankValue(statementName, value), trimBlanks(value).isEmpty(),
                       sampleCode);
}

PasteOutcome pasteLGF02(const QString& recordStatementName, const std::vector<AssignmentRow>& rows,
                        const QString& sampleCode)
{
    const QString head = trimBlanks(recordStatementName) + u' ';
    QString body;
    for (const auto& row : rows) {
        const QString d = trimBlanks(row.dimension);
        const QString m = trimBlanks(row.member);
        if (!d.isEmpty() && !m.isEmpty())
            body += d + trimBlanks(row.separator) + m + QStringLiteral(", ");
    }
    const bool bodyEmpty = trimBlanks(body).isEmpty();
    if (bodyEmpty && !trimBlanks(sampleCode).isEmpty())
        return {true, trimBlanks(sampleCode)};
    // Rows A=1 and B=2 under the name "SET" make "SET A=1, B=2, ", trimmed to "SET A=1, B=2,".
    // Without a complete row the trim leaves "SET", and dropping a character would then cut into
    // the name.
    const QString whole = trimBlanks(head + body);
    // The trim took the blank of the final ", "; dropping the last character takes the comma.
    return {false, bodyEmpty ? whole : whole.chopped(1)};
}

} // namespace nlw::pages
