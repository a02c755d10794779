#include "ServiceQuery.h"

#include "Sha256.h"
#include "XmlText.h"

#include <pugixml.hpp>

#include <cstring>

namespace nlw::admin {

namespace {

const char* const Soap11 = "http://schemas.xmlsoap.org/soap/envelope/";

Fault clientFault(std::string text)
{
    return Fault{"soap:Client", std::move(text)};
}

bool parse(pugi::xml_document& doc, const std::string& text)
{
    return doc.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata,
                           pugi::encoding_utf8) &&
           doc.document_element();
}

// The text of the first child element with this (unprefixed) name, if there is one.
bool childText(const pugi::xml_node& parent, const char* name, std::string& out)
{
    const pugi::xml_node child = parent.child(name);
    if (!child)
        return false;
    out = textContent(child);
    return true;
}

} // namespace

std::string serviceNamespaceFor(const std::string& namespaceBase)
{
    return namespaceBase + "/Norvo.Services.Webservice.AdminMainService/AdminMainService";
}

std::variant<ServiceQuery, Fault> readServiceQuery(const std::string& body,
                                                   const std::string& soapActionHeader,
                                                   const std::string& serviceNamespace)
{
    std::string action = soapActionHeader;
    if (action.size() >= 2 && action.front() == '"' && action.back() == '"')
        action = action.substr(1, action.size() - 2);
    if (action != serviceNamespace + "/NewQueryMethod")
        return clientFault("Unknown SOAPAction: " + action);

    pugi::xml_document envelope;
    if (!envelope.load_buffer(body.data(), body.size(), pugi::parse_default | pugi::parse_ws_pcdata,
                              pugi::encoding_auto))
        return clientFault("The request is not well-formed XML");
    const pugi::xml_node root = envelope.document_element();
    if (localName(root) != "Envelope" || namespaceUri(root) != Soap11)
        return clientFault("The request is not a SOAP 1.1 envelope");
    const pugi::xml_node soapBody = childElement(root, "Body", Soap11);
    const pugi::xml_node call =
        soapBody ? childElement(soapBody, "NewQueryMethod", serviceNamespace) : pugi::xml_node();
    if (!call)
        return clientFault("The envelope holds no NewQueryMethod of this service");

    auto block = [&](const char* name, std::string& out) {
        const pugi::xml_node node = childElement(call, name, serviceNamespace);
        if (!node)
            return false;
        out = textContent(node);
        return true;
    };
    std::string queryType, parameterText, contextText, securityText;
    if (!block("strQueryType", queryType) || !block("strParameter", parameterText) ||
        !block("strContext", contextText) || !block("strSecurity", securityText))
        return clientFault("NewQueryMethod lacks one of its four parts");
    if (queryType != "GetAdminLogicInfo")
        return clientFault("Unknown query type: " + queryType);

    pugi::xml_document parameters, context, security, message;
    if (!parse(parameters, parameterText) ||
        std::strcmp(parameters.document_element().name(), "Parameters") != 0)
        return clientFault("The parameter block is not a Parameters document");
    if (!parse(context, contextText) ||
        std::strcmp(context.document_element().name(), "Context") != 0)
        return clientFault("The context block is not a Context document");
    if (!parse(security, securityText) ||
        std::strcmp(security.document_element().name(), "Security") != 0)
        return clientFault("The security block is not a Security document");

    std::string messageText;
    bool haveMessage = false;
    for (const pugi::xml_node p : parameters.document_element().children("Parameter")) {
        if (std::strcmp(p.attribute("name").value(), "DataSet:PARAM") == 0) {
            messageText = textContent(p);
            haveMessage = true;
            break;
        }
    }
    if (!haveMessage || !parse(message, messageText) ||
        std::strcmp(message.document_element().name(), "DMMessage") != 0)
        return clientFault("The parameter block holds no DMMessage");

    ServiceQuery query;
    const pugi::xml_node m = message.document_element();
    if (!childText(m, "SDO", query.dataObject) || !childText(m, "SUSER", query.userId) ||
        !childText(m, "SAPPSET", query.appSet) || !childText(m, "SAPP", query.app) ||
        !childText(m, "UDF", query.udf))
        return clientFault("The DMMessage lacks SDO, SUSER, SAPPSET, SAPP or UDF");
    childText(m, "HfName", query.fileName);
    childText(m, "HSfName", query.functionEntry);
    if (query.dataObject != "GETFILELIST")
        return clientFault("Unknown data object: " + query.dataObject);

    std::string checksum;
    childText(security.document_element(), "CheckSum", checksum);
    if (checksum.empty() || checksum != sha256Hex(query.userId))
        return clientFault("The security checksum does not match the user");
    return query;
}

} // namespace nlw::admin
