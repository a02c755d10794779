#pragma once
// The six statement pages by their codes.
namespace nlw::pages {

enum class PageKind { LGF01, LGF02, LGF03, LGF04, LGF05, LGF06 };

} // namespace nlw::pages
