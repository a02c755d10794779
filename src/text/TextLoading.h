#pragma once
// Loading the localised texts from the resource components into a wizard session: the two
// shared texts that title messages, and the TextTable of every caption.
#include <QString>
#include <cstdint>
#include <optional>

namespace nlw {

class WizardSession;

// Sets messageTitlePrefix (text 1) and messageTitleText (text 2) of clsResource; a text the
// component does not hold, or a component that cannot be created, leaves the field as it was.
void loadSharedSettings(WizardSession& session);

// Rebuilds the TextTable from clsVqResource: the headers from headerId to headerId + 7 give the
// counts of the seven blocks that start at firstBlockId, firstBlockId + 100, ...; the id before
// the first block stands alone. Any failure stops the loading silently with the texts added so
// far; a failure before all headers are read leaves the previous table in place. Returns false
// after a failure.
bool loadTextTable(WizardSession& session, std::int16_t headerId, std::int16_t firstBlockId);

// Adds every id from first to last (both included) to the TextTable, an empty text where the
// component holds none. Returns false when clsVqResource cannot be created, a call fails or an
// id is already in the table; the ids before it stay added.
bool loadTextRange(WizardSession& session, std::int16_t first, std::int16_t last);

// A header's count: a whole number in decimal (blanks around it and a sign allowed) that fits
// in 16 bits; empty otherwise.
std::optional<std::int16_t> parseHeaderCount(const QString& text);

} // namespace nlw
