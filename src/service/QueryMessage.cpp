/*
 * Puts together the XML text of a query: a fixed frame with the data object and identity, and one
 * fragment that selects what is asked. A fragment function runs first, and its result is passed to
 * buildQueryMessage.
 */
#include "service/QueryMessage.h"

#include "service/XmlEscape.h"

#include <QStringBuilder>

namespace nlw::service {

namespace {
// The content goes in untouched, so callers escape it first, exactly once.
QString element(QLatin1String name, const QString& escapedContent)
{
    return QLatin1Char('<') % name % QLatin1Char('>') % escapedContent % QLatin1String("</") %
           name % QLatin1Char('>');
}
} // namespace

QString buildQueryMessage(const QString& dataObject, const QueryIdentity& identity,
                          const QString& queryFragment)
{
    // One allocation: the pieces are joined in place.
    return QLatin1String("<DMMessage><SDO>") % xmlEscaped(dataObject) %
           QLatin1String("</SDO><SUSER>") % xmlEscaped(identity.userId) %
           QLatin1String("</SUSER><SAPPSET>") % xmlEscaped(identity.appSet) %
           QLatin1String("</SAPPSET><SAPP>") % xmlEscaped(identity.selectedApp) %
           QLatin1String("</SAPP>") % queryFragment % QLatin1String("</DMMessage>");
}

QString fileListFragment()
{
    return QStringLiteral("<UDF>MAIN</UDF>");
}

QString functionListFragment(const QString& fileEntry)
{
    return element(QLatin1String("UDF"), xmlEscaped(fileEntry));
}

// Here a fixed UDF value picks the query and the file gets its own element, unlike
// functionListFragment, where the file entry is itself the UDF value.
QString functionOptionsFragment(const QString& fileEntry, const QString& functionEntry)
{
    return QLatin1String("<UDF>CHKFILEOPTION</UDF>") +
           element(QLatin1String("HfName"), xmlEscaped(fileEntry)) +
           element(QLatin1String("HSfName"), xmlEscaped(functionEntry));
}

QString fileCheckFragment()
{
    return QStringLiteral("<UDF>CHKFILE</UDF>");
}

} // namespace nlw::service
