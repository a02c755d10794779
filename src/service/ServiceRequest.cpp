#include "service/ServiceRequest.h"

#include "base/Logging.h"

#include "service/ClientComponents.h"
#include "service/Envelope.h"
#include "service/QueryMessage.h"

namespace nlw::service {

namespace {

EnvelopeBlocks driveComponents(const QString& dataObject, const QString& message,
                               const ConnectionFacts& facts)
{
    EnvelopeBlocks blocks;
    auto creator = host::createComponent<IXmlCreator>(QLatin1String(XmlCreatorProgId));
    creator->AddParameterNode(dataObject, QStringLiteral("SDO"));
    creator->AddParameterNode(message, QStringLiteral("DataSet:PARAM"));
    blocks.parameter = creator->CreateParameter(false);
    {
        auto utility = host::createComponent<IClientUtility>(QLatin1String(ClientUtilityProgId));
        creator->put_appset(facts.appSet);
        creator->put_UserID(facts.userId);
        creator->put_App(facts.selectedApp);
        creator->put_SessionID(QString());
        creator->put_Machine(utility->GetMachineIP());
        creator->put_ModuleName(dataObject);
        blocks.context = creator->CreateContext();
    } // the utility is released before the security block is made
    // The checksum covers the user ID alone, not the message, and must be put before
    // CreateSecurity uses it.
    creator->put_CheckSum(creator->GenerateHash(facts.userId));
    creator->put_IsZipped(false);
    creator->put_IsEncrypted(true);
    blocks.security = creator->CreateSecurity();
    return blocks;
}

} // namespace

std::optional<HttpPost> buildServiceRequest(const QString& dataObject, const QString& serviceName,
                                            const QString& queryFragment,
                                            const ConnectionFacts& facts,
                                            const QString& namespaceBase)
{
    try {
        HttpPost post;
        post.address = serviceAddress(facts.serverUrl, serviceName);
        const QString message = buildQueryMessage(
            dataObject, {facts.userId, facts.appSet, facts.selectedApp}, queryFragment);
        const EnvelopeBlocks blocks = driveComponents(dataObject, message, facts);
        const QString ns = serviceNamespace(namespaceBase);
        post.body = buildEnvelope(ns, blocks).toUtf8();
        post.headers = {
            {"Content-Type", "text/xml; charset=utf-8"},
            {"Content-Length", QByteArray::number(post.body.size())},
            {"SOAPAction", soapAction(ns).toUtf8()},
        };
        return post;
    } catch (const std::exception& e) {
        // A component that cannot be created or a failing member call ends the request
        // before anything is sent.
        qCWarning(logService) << "no request is sent:" << e.what();
        return std::nullopt;
    } catch (...) {
        qCWarning(logService) << "no request is sent: a client component failed";
        return std::nullopt;
    }
}

} // namespace nlw::service
