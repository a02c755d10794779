#include "service/XmlCreator.h"

#include "service/XmlEscape.h"

#include <QStringBuilder>

#include <openssl/evp.h>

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
    const QByteArray bytes = text.toUtf8();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), bytes.constData(), size_t(bytes.size())) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
        throw host::ComponentError(QStringLiteral("GenerateHash: SHA-256 is not available"));
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

NLW_REGISTER_COMPONENT("Norvo.Consumers.Common.CustomXML50.XMLCreator", XmlCreator);

} // namespace nlw::service
