#pragma once
// The page codes a statement's AppName names: the six statement pages, and LGS01 for a
// statement that is pasted without a page.
#include <QStringView>

#include <optional>

namespace nlw::catalogue {

enum class PageKind { LGF01, LGF02, LGF03, LGF04, LGF05, LGF06, LGS01 };

// The kind a code names: exact, case-sensitive and untrimmed, as the page dispatch compares;
// nothing for any other text.
std::optional<PageKind> parsePageKind(QStringView code);

// The code of a kind ("LGF01").
QString pageKindCode(PageKind kind);

// The kinds a catalogue statement may name: every one but LGF06, which only the UDF tab and
// Edit Cell open.
bool isCataloguePageKind(PageKind kind);

} // namespace nlw::catalogue
