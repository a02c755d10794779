#pragma once
// An upper bound on the nodes and attributes a DOM parser (pugixml with its default options, or
// any that keeps white space and CDATA) builds for a text, found by one scan of its bytes. A
// reader refuses a text above its budget before the tree is built: an element costs about 64
// bytes in the tree, so 64 MiB of "<a/>" would take more than a gigabyte.
#include <cstddef>
#include <cstdint>

namespace nlw {

// Counts start tags, CDATA sections and the like (a '<' not followed by '/'), text runs (a '>'
// not followed by '<', and the text before the first markup) and attributes (an '=' followed by
// blanks and a quote). In a text with NUL bytes (UTF-16 or UTF-32) every '=' counts, so the bound
// holds for those encodings too. Comments and processing instructions only raise the bound.
std::int64_t xmlNodeEstimate(const char* data, std::size_t size);

} // namespace nlw
