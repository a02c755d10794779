/*
 * Derives a help page name and a call name from a function entry, and decides when a loaded page
 * must give way to the fallback. Both names start from withoutParentheses. They then differ: the
 * page name loses its markers anywhere, the call name only one at the front.
 */
#include "picker/UdfNames.h"

#include "base/Trim.h"

namespace nlw::picker {

namespace {
const QString Parentheses = QStringLiteral("()");
const QString SubMarker = QStringLiteral("*SUB");
const QString FunctionMarker = QStringLiteral("*FUNCTION");

QString withoutParentheses(const QString& entry)
{
    QString text = entry;
    return text.replace(Parentheses, QString(), Qt::CaseSensitive);
}
} // namespace

QString udfHelpPageName(const QString& functionEntry)
{
    QString name = trimBlanks(withoutParentheses(functionEntry)).toUpper();
    // The text is upper case by now, so an exact match finds the markers in any case.
    name = trimBlanks(name.replace(SubMarker, QString(), Qt::CaseSensitive));
    // Works on what the first removal left, so "*FUNC*SUBTION X" ends as "X".
    name = trimBlanks(name.replace(FunctionMarker, QString(), Qt::CaseSensitive));
    return name + QStringLiteral(".HTM");
}

QString udfCallName(const QString& functionEntry)
{
    // Trimmed first, since left() below finds a marker only at position 0.
    QString name = trimBlanks(withoutParentheses(functionEntry));
    if (name.left(SubMarker.size()).toUpper() == SubMarker)
        name.remove(0, SubMarker.size());
    else if (name.left(FunctionMarker.size()).toUpper() == FunctionMarker)
        name.remove(0, FunctionMarker.size());
    return trimBlanks(name);
}

bool udfNeedsFallbackPage(const QString& loadedAddress, const QString& documentName)
{
    const QString address = loadedAddress.toUpper();
    const QString name = documentName.toUpper();
    if (name.isEmpty() || address.contains(name, Qt::CaseSensitive))
        return false;
    return !address.contains(QString::fromLatin1(UdfNoDocPage).toUpper(), Qt::CaseSensitive);
}

} // namespace nlw::picker
