#pragma once
// The line of each offset of a text, for offsets met in increasing order (a document's nodes in
// document order), counted as they are met, so that a reading that reports the line of every
// element walks the text once rather than once per element.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace nlw {

class LineCursor {
public:
    explicit LineCursor(std::string_view text, int firstLine = 1)
        : text_(text), line_(firstLine), first_(firstLine)
    {
    }
    // The line of offset, clamped to the text.
    int at(std::ptrdiff_t offset)
    {
        offset = std::clamp<std::ptrdiff_t>(offset, 0, std::ssize(text_));
        if (offset < last_) // never in document order; count afresh
            restart();
        line_ += static_cast<int>(std::count(text_.begin() + last_, text_.begin() + offset, '\n'));
        last_ = offset;
        return line_;
    }
    void restart()
    {
        last_ = 0;
        line_ = first_;
    }

private:
    std::string_view text_;
    std::ptrdiff_t last_ = 0;
    int line_;
    int first_;
};

} // namespace nlw
