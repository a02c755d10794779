/*
 * Converts between page kinds and their codes through a single table.
 */
#include "catalogue/PageKind.h"

#include <QString>

#include <array>

namespace nlw::catalogue {

namespace {
// Must keep the order of the PageKind enumerators, because both conversions cast between position
// and enumerator: "LGF03" stands at 2, the value of PageKind::LGF03.
constexpr std::array<const char*, 7> Codes{"LGF01", "LGF02", "LGF03", "LGF04",
                                           "LGF05", "LGF06", "LGS01"};
}

std::optional<PageKind> parsePageKind(QStringView code)
{
    for (std::size_t i = 0; i < Codes.size(); ++i)
        if (code == QLatin1String(Codes[i]))
            return static_cast<PageKind>(i);
    return std::nullopt;
}

QString pageKindCode(PageKind kind)
{
    return QLatin1String(Codes[static_cast<std::size_t>(kind)]);
}

bool isCataloguePageKind(PageKind kind)
{
    return kind != PageKind::LGF06;
}

} // namespace nlw::catalogue
