/*
 * Builds the parameter, context and security XML of a service request from values that callers set
 * beforehand. Values go through xmlEscaped on their way into the text, while element names are
 * fixed literals written as they stand. The setters and AddParameterNode only store, and the
 * Create methods read that state without clearing it, so a second call repeats the same text and
 * parameters added later join the earlier ones.
 */
#include "service/XmlCreator.h"

#include "service/XmlEscape.h"

#include <QCryptographicHash>
#include <QStringBuilder>

#include <memory>

namespace nlw::service {

namespace {
const QLatin1String Declaration("<?xml version=\"1.0\" encoding=\"utf-8\"?>");

void appendElement(QString& out, QLatin1String name, const QString& value)
{
    out += QLatin1Char('<') % name % QLatin1Char('>') % xmlEscaped(value) % QLatin1String("</") %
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
    QString out;
    // The markup fits the fixed parts: declaration and root tags take 63 characters, the tags of
    // one parameter 31. The extra quarter of the content leaves room for entities; a text with
    // more of them only makes the string grow again.
    qsizetype estimate = 64;
    for (const auto& [name, content] : parameters_)
        estimate += 64 + name.size() + content.size() * 5 / 4;
    out.reserve(estimate);
    if (withDeclaration)
        out += Declaration;
    out += QLatin1String("<Parameters>");
    for (const auto& [name, content] : parameters_) {
        out += QLatin1String("<Parameter name=\"") % xmlEscaped(name) % QLatin1String("\">") %
               xmlEscaped(content) % QLatin1String("</Parameter>");
    }
    out += QLatin1String("</Parameters>");
    return out;
}

QString XmlCreator::CreateContext()
{
    QString out;
    out.reserve(160 + appSet_.size() + userId_.size() + app_.size() + sessionId_.size() +
                machine_.size() + moduleName_.size());
    out += QLatin1String("<Context>");
    appendElement(out, QLatin1String("AppSet"), appSet_);
    appendElement(out, QLatin1String("UserID"), userId_);
    appendElement(out, QLatin1String("App"), app_);
    appendElement(out, QLatin1String("SessionID"), sessionId_);
    appendElement(out, QLatin1String("Machine"), machine_);
    appendElement(out, QLatin1String("ModuleName"), moduleName_);
    out += QLatin1String("</Context>");
    return out;
}

QString XmlCreator::GenerateHash(const QString& text)
{
    return sha256Hex(text);
}

QString XmlCreator::CreateSecurity()
{
    QString out;
    out.reserve(160 + checkSum_.size());
    out += QLatin1String("<Security>");
    appendElement(out, QLatin1String("CheckSum"), checkSum_);
    appendElement(out, QLatin1String("IsZipped"), flag(isZipped_));
    appendElement(out, QLatin1String("IsEncrypted"), flag(isEncrypted_));
    out += QLatin1String("</Security>");
    return out;
}

QString sha256Hex(const QString& text)
{
    // Every request of a session hashes the same user id: the last one is kept per thread.
    thread_local QString lastText, lastHash;
    // The isEmpty test matters on a thread's first call: an empty text equals the still empty
    // lastText, and would otherwise get an empty string for its hash.
    if (lastHash.isEmpty() || text != lastText) {
        // Qt's own SHA-256: OpenSSL 3 looks the digest up in its providers on every use,
        // which cost more than the hash of a user id itself.
        lastHash = QString::fromLatin1(
            QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
        lastText = text;
    }
    return lastHash;
}

void installXmlCreator()
{
    // The factory makes a new creator at each call, so the parameters of one do not show up in
    // another.
    host::ComponentRegistry::instance().add(QLatin1String(XmlCreatorProgId),
                                            [] { return std::make_shared<XmlCreator>(); });
}

} // namespace nlw::service
