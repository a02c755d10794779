#include "pages/StatementNumbers.h"

#include "catalogue/CatalogueNumber.h"
#include "ui/Twips.h"

namespace nlw::pages {

int recordCount(const QString& cellText)
{
    const auto value = catalogue::parseParameterCount(cellText);
    // The same rounding and 16-bit range as every position the dialogs keep.
    return value ? ui::toTwips16(*value) : 0;
}

} // namespace nlw::pages
