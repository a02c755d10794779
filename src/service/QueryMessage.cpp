#include "service/QueryMessage.h"

#include "service/XmlEscape.h"

#include <QStringBuilder>

namespace nlw::service {

namespace {
QString element(QLatin1String name, const QString& escapedContent)
{
    return QLatin1Char('<') % name % QLatin1Char('>') % escapedContent % QLatin1String("</") %
           name % QLatin1Char('>');
}
} // namespace

QString buildQueryMessage(const QString& dataObject, const QueryIdentity& identity,
                          const QString& queryFragment)
{
    return QLatin1String("<DMMessage>") + element(QLatin1String("SDO"), xmlEscaped(dataObject)) +
           element(QLatin1String("SUSER"), xmlEscaped(identity.userId)) +
           element(QLatin1String("SAPPSET"), xmlEscaped(identity.appSet)) +
           element(QLatin1String("SAPP"), xmlEscaped(identity.selectedApp)) + queryFragment +
           QLatin1String("</DMMessage>");
}

QString fileListFragment()
{
    return QStringLiteral("<UDF>MAIN</UDF>");
}

QString functionListFragment(const QString& fileEntry)
{
    return element(QLatin1String("UDF"), xmlEscaped(fileEntry));
}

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
