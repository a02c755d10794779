#pragma once
// The composition rules run backwards: the inputs a page needs to compose a given text, found
// only when composing those inputs gives exactly that text back. A text that no inputs of the
// page compose gives nothing.
#include "pages/PageKind.h"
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

// A cell text read the way a person writes it: the statement name in any case, blanks around
// the separator that ends the name (LGF01, LGF03) or a dimension (LGF04, LGF02 rows). Gives the
// text as the page itself composes it, for the readers below; nothing when the text does not
// begin with the name followed by what the page writes after it. Blanks inside a value stay:
// the page trims its inputs, so blanks next to the separator can belong to no value.
std::optional<QString> canonicalStatementText(const QString& text, const QString& statementName,
                                              PageKind kind, const QString& separator);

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
