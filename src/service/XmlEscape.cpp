#include "service/XmlEscape.h"

#include <algorithm>

namespace nlw::service {

namespace {
bool isSpecial(QChar c)
{
    switch (c.unicode()) {
    case u'&':
    case u'<':
    case u'>':
    case u'"':
    case u'\'':
    case u'\r':
        return true;
    default:
        return false;
    }
}
} // namespace

QString xmlEscaped(const QString& value)
{
    // Most values need nothing: hand back the shared text without copying it.
    if (std::none_of(value.begin(), value.end(), isSpecial))
        return value;
    QString out;
    out.reserve(value.size() + value.size() / 8);
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'\'':
            out += QLatin1String("&apos;");
            break;
        case u'\r':
            out += QLatin1String("&#13;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace nlw::service
