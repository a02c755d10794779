/*
 * Adds up, in one pass over the raw bytes, the places where a parser could create a node or
 * attribute, without parsing or allocating.
 */
#include "base/XmlNodeEstimate.h"

#include <cstring>

namespace nlw {

namespace {
bool isXmlBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
} // namespace

std::int64_t xmlNodeEstimate(const char* data, std::size_t size)
{
    // In UTF-16 a NUL byte separates '=' from its quote, so the look-ahead below would miss
    // attributes.
    const bool wide = std::memchr(data, '\0', size) != nullptr;
    std::int64_t count = size > 0 && data[0] != '<' ? 1 : 0; // text before the first markup
    // For <a b="1">x</a> this counts the '<', the '=' and the '>' before x: 3.
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '<') {
            if (i + 1 >= size || data[i + 1] != '/')
                ++count;
        } else if (c == '>') {
            if (i + 1 < size && data[i + 1] != '<')
                ++count;
        } else if (c == '=') {
            if (wide) {
                ++count;
                continue;
            }
            std::size_t j = i + 1;
            while (j < size && isXmlBlank(data[j]))
                ++j;
            if (j < size && (data[j] == '"' || data[j] == '\''))
                ++count;
        }
    }
    return count;
}

} // namespace nlw
