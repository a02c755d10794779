#pragma once
// The composition rules of the statement pages, free of widgets: how a page turns the
// statement name, the separator and its inputs into the statement text, and when it delivers
// the record's sample instead.
#include <QString>
#include <vector>

namespace nlw::pages {

// What a Paste delivers: the composed text, or (useSample) the record's sample through the
// Sample action.
struct PasteOutcome {
    bool useSample = false;
    QString text;
    bool operator==(const PasteOutcome&) const = default;
};

// LGF01 and LGF03: name + separator + value, all three trimmed.
QString composeNameValue(const QString& statementName, const QString& separator,
                         const QString& value);
// LGF04: name, one blank, dimension, separator, member.
QString composeDimensionMember(const QString& statementName, const QString& separator,
                               const QString& dimension, const QString& member);
// LGF05: name, one blank, value.
QString composeNameBlankValue(const QString& statementName, const QString& value);

// The sample replaces the composed text only when the input is empty and the sample is not.
PasteOutcome choosePaste(const QString& composed, bool inputEmpty, const QString& sampleCode);

PasteOutcome pasteLGF01(const QString& statementName, const QString& separator,
                        const QString& comboText, const QString& sampleCode);
PasteOutcome pasteLGF03(const QString& statementName, const QString& separator, const QString& text,
                        const QString& sampleCode);
// The sample only when both boxes are empty.
PasteOutcome pasteLGF04(const QString& statementName, const QString& separator,
                        const QString& dimension, const QString& member, const QString& sampleCode);
PasteOutcome pasteLGF05(const QString& statementName, const QString& value,
                        const QString& sampleCode);

// One row of LGF02 as the page holds it.
struct AssignmentRow {
    QString dimension;
    QString separator;
    QString member;
};

// LGF02: the record's statement name, then the complete rows "dim=mem" joined by ", ".
// Rows with a blank dimension or member are left out; without a complete row the name alone
// (or the sample, when there is one) is delivered.
PasteOutcome pasteLGF02(const QString& recordStatementName, const std::vector<AssignmentRow>& rows,
                        const QString& sampleCode);

} // namespace nlw::pages
