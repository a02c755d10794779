#include "service/XmlEscape.h"

#include <algorithm>

namespace nlw::service {

namespace {

// The entity that stands for c, or nullptr when c stands for itself.
const char* entityOf(char16_t c)
{
    switch (c) {
    case u'&':
        return "&amp;";
    case u'<':
        return "&lt;";
    case u'>':
        return "&gt;";
    case u'"':
        return "&quot;";
    case u'\'':
        return "&apos;";
    case u'\r':
        return "&#13;";
    default:
        return nullptr;
    }
}

// Entity lengths less the one character each replaces.
qsizetype growthOf(char16_t c)
{
    const char* entity = entityOf(c);
    return entity ? qsizetype(std::char_traits<char>::length(entity)) - 1 : 0;
}

} // namespace

QString xmlEscaped(const QString& value)
{
    const char16_t* begin = reinterpret_cast<const char16_t*>(value.utf16());
    const char16_t* end = begin + value.size();
    qsizetype growth = 0;
    for (const char16_t* c = begin; c != end; ++c)
        growth += growthOf(*c);
    // Most values need nothing: hand back the shared text without copying it.
    if (growth == 0)
        return value;
    // Sized once and filled in place: a message escaped inside a parameter holds an entity
    // for every bracket.
    QString out(value.size() + growth, Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    for (const char16_t* c = begin; c != end; ++c) {
        if (const char* entity = entityOf(*c)) {
            while (*entity)
                *to++ = char16_t(*entity++);
        } else {
            *to++ = *c;
        }
    }
    return out;
}

} // namespace nlw::service
