#include "service/XmlCreator.h"

#include "service/XmlEscape.h"

#include <QCryptographicHash>
#include <QStringBuilder>

#include <memory>

namespace nlw::service {

namespace {
const QLatin1String Declaration("<?xml version=\"1.0\" encoding=\"utf-8\"?>");

QString element(QLatin1String name, const QString& value)
{
    return QLatin1Char('<') % name % QLatin1Char('>') % xmlEscaped(value) % QLatin1String("</") %
           name % QLatin1Char('>');
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace

void XmlCreator::AddParameterNode(const QString& content, const QString& name)
{
    parameters_.emplace_back(name, content);
}

QString XmlCreator::CreateParameter(bool withDeclaration)
{
    QString out = withDeclaration ? QString(Declaration) : QString();
    out += QLatin1String("<Parameters>");
    for (const auto& [name, content] : parameters_) {
        out += QLatin1String("<Parameter name=\"") + xmlEscaped(name) + QLatin1String("\">") +
               xmlEscaped(content) + QLatin1String("</Parameter>");
    }
    out += QLatin1String("</Parameters>");
    return out;
}

QString XmlCreator::CreateContext()
{
    return QLatin1String("<Context>") + element(QLatin1String("AppSet"), appSet_) +
           element(QLatin1String("UserID"), userId_) + element(QLatin1String("App"), app_) +
           element(QLatin1String("SessionID"), sessionId_) +
           element(QLatin1String("Machine"), machine_) +
           element(QLatin1String("ModuleName"), moduleName_) + QLatin1String("</Context>");
}

QString XmlCreator::GenerateHash(const QString& text)
{
    return sha256Hex(text);
}

QString XmlCreator::CreateSecurity()
{
    return QLatin1String("<Security>") + element(QLatin1String("CheckSum"), checkSum_) +
           element(QLatin1String("IsZipped"), flag(isZipped_)) +
           element(QLatin1String("IsEncrypted"), flag(isEncrypted_)) + QLatin1String("</Security>");
}

QString sha256Hex(const QString& text)
{
    // Qt's own SHA-256: OpenSSL 3 looks the digest up in its providers on every use, which
    // cost more than the hash of a user id itself.
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

NLW_REGISTER_COMPONENT("Norvo.Consumers.Common.CustomXML50.XMLCreator", XmlCreator);

} // namespace nlw::service
