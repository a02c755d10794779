#pragma once
// The composition rules run backwards: the inputs a page needs to compose a given text, found
// only when composing those inputs gives exactly that text back. A text that no inputs of the
// page compose gives nothing.
#include "pages/StatementComposition.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace nlw::pages {

// Whether the text begins with the statement name as a page writes it (trimmed), followed by
// the text that follows the name on that page (the separator, or one blank) or by the end.
bool beginsWithStatement(const QString& text, const QString& statementName,
                         const QString& afterName);

// LGF01, LGF03: name + separator + value.
std::optional<QString> parseNameValue(const QString& text, const QString& statementName,
                                      const QString& separator);
// LGF04: name, blank, dimension, separator, member.
std::optional<std::pair<QString, QString>>
parseDimensionMember(const QString& text, const QString& statementName, const QString& separator);
// LGF05: name, blank, value.
std::optional<QString> parseNameBlankValue(const QString& text, const QString& statementName);
// LGF02: name, then complete rows "dimension separator member" joined by ", "; at most maxRows.
std::optional<std::vector<AssignmentRow>> parseAssignments(const QString& text,
                                                           const QString& statementName,
                                                           const QString& separator, int maxRows);

// LGF06: name(value).
struct ParsedCall {
    QString name;
    QString value;
};
std::optional<ParsedCall> parseFunctionCall(const QString& text);

} // namespace nlw::pages
