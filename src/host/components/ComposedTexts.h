#pragma once
// The texts the wizard writes into the statements it composes, not only shows: without one a
// statement comes out wrong (FOCUS.LEVELBASE for FOCUS.LEVEL=BASE), so a texts file that lacks
// it borrows the English file's text.
#include <cstdint>

namespace nlw::host {

struct ComposedText {
    std::int16_t id;
    const char* role; // for messages: "the assignment sign"
};

inline constexpr ComposedText ComposedTexts[] = {
    {2201, "the assignment sign written between the two sides of a statement"},
};

} // namespace nlw::host
