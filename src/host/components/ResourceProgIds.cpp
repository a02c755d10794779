/*
 * Builds ProgIDs by joining fixed parts around an unchecked suffix: with "50", fontProgId gives
 * the very name installFontComponent registers, while another suffix gives a name that function
 * does not register.
 */
#include "host/components/ResourceProgIds.h"

namespace nlw {

QString versionSuffix()
{
    return QString::number(NLW_VERSION_MAJOR) + QString::number(NLW_VERSION_MINOR);
}

QString libraryVersion()
{
    return QStringLiteral(NLW_VERSION);
}

namespace host {
QString fontProgId(const QString& suffix)
{
    return QStringLiteral("Zu7ResCltShr") + suffix + QStringLiteral(".clsFont");
}
QString resourceProgId(const QString& suffix)
{
    return QStringLiteral("Zu7ResCltShr") + suffix + QStringLiteral(".clsResource");
}
QString vqResourceProgId(const QString& suffix)
{
    return QStringLiteral("Zu7ResCltLgc") + suffix + QStringLiteral(".clsVqResource");
}
} // namespace host

} // namespace nlw
