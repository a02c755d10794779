/*
 * Turns the raw bytes of a SOAP request into a ServiceQuery, or into a Fault that names the first
 * check that failed. The checks go from the outside in: the SOAPAction header, the envelope, the
 * query type, the XML documents carried as text inside the envelope, and last the checksum of the
 * user id. One pugixml document is loaded again for each of these layers, and each load drops the
 * tree before it. So whatever a later step needs must be copied into a string before the next
 * load.
 */
#include "ServiceQuery.h"

#include "Sha256.h"
#include "XmlText.h"

#include <pugixml.hpp>

#include <cstring>
#include <string_view>

namespace nlw::admin {

namespace {

const char* const Soap11 = "http://schemas.xmlsoap.org/soap/envelope/";

// All rejections in readServiceQuery go through here, so they share the code that puts the error
// on the caller's side.
Fault clientFault(std::string text)
{
    return Fault{"soap:Client", std::move(text)};
}

// Parses text in place: the document's strings point into it, so it must outlive the use of
// the document.
bool parse(pugi::xml_document& doc, std::string& text)
{
    // parse_ws_pcdata keeps text that is only white space, which pugixml drops by default, so a
    // field of blanks is read as blanks. The encoding is fixed to UTF-8 because the text comes out
    // of an already parsed tree, whatever an inner XML declaration says.
    return doc.load_buffer_inplace(text.data(), text.size(),
                                   pugi::parse_default | pugi::parse_ws_pcdata,
                                   pugi::encoding_utf8) &&
           doc.document_element();
}

bool isDocumentOf(const pugi::xml_document& doc, const char* rootName)
{
    return std::strcmp(doc.document_element().name(), rootName) == 0;
}

// The text of the first child element with this (unprefixed) name, if there is one.
bool childText(const pugi::xml_node& parent, const char* name, std::string& out)
{
    const pugi::xml_node child = parent.child(name);
    // A missing child leaves out as it was; a child that is present but empty gives true and "".
    // The required fields of the message may therefore be empty, but not absent.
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
    // The explicit copy keeps the caller's body unchanged and, being a temporary, selects the
    // overload that parses in place. Passing body itself would call this function again without
    // end.
    return readServiceQuery(std::string(body), soapActionHeader, serviceNamespace);
}

std::variant<ServiceQuery, Fault> readServiceQuery(std::string&& body,
                                                   const std::string& soapActionHeader,
                                                   const std::string& serviceNamespace)
{
    std::string_view action = soapActionHeader;
    // The size test keeps a header that is a single quote character from being taken for a quoted
    // pair.
    if (action.size() >= 2 && action.front() == '"' && action.back() == '"')
        action = action.substr(1, action.size() - 2);
    const std::string_view method = "/NewQueryMethod";
    // Compares against serviceNamespace + "/NewQueryMethod" without building that string. The
    // length test has to come first: it ensures that substr never starts past the end of action,
    // where it would throw.
    if (action.size() != serviceNamespace.size() + method.size() ||
        action.compare(0, serviceNamespace.size(), serviceNamespace) != 0 ||
        action.substr(serviceNamespace.size()) != method)
        return clientFault("Unknown SOAPAction: " + std::string(action));

    // One document at a time, each parsed in place: a request's parse then costs one page of
    // the XML reader's memory, reused from the heap, instead of five held at once.
    pugi::xml_document doc;
    std::string queryType, parameterText, contextText, securityText;
    {
        // Here the encoding is detected, since the body comes straight from the client; the
        // strings read from the tree are UTF-8 in any case. The tree may point into body, so body
        // must stay untouched until the next load.
        if (!doc.load_buffer_inplace(body.data(), body.size(),
                                     pugi::parse_default | pugi::parse_ws_pcdata,
                                     pugi::encoding_auto))
            return clientFault("The request is not well-formed XML");
        const pugi::xml_node root = doc.document_element();
        if (localName(root) != "Envelope" || namespaceUri(root) != Soap11)
            return clientFault("The request is not a SOAP 1.1 envelope");
        const pugi::xml_node soapBody = childElement(root, "Body", Soap11);
        const pugi::xml_node call = soapBody
                                        ? childElement(soapBody, "NewQueryMethod", serviceNamespace)
                                        : pugi::xml_node();
        if (!call)
            return clientFault("The envelope holds no NewQueryMethod of this service");

        // Copies one part of the call out of the envelope. textContent returns the text with its
        // entities resolved, so "&lt;Context/&gt;" arrives as "<Context/>", ready to be parsed as
        // a document of its own.
        auto block = [&](const char* name, std::string& out) {
            const pugi::xml_node node = childElement(call, name, serviceNamespace);
            if (!node)
                return false;
            out = textContent(node);
            return true;
        };
        if (!block("strQueryType", queryType) || !block("strParameter", parameterText) ||
            !block("strContext", contextText) || !block("strSecurity", securityText))
            return clientFault("NewQueryMethod lacks one of its four parts");
    }
    if (queryType != "GetAdminLogicInfo")
        return clientFault("Unknown query type: " + queryType);

    std::string messageText;
    if (!parse(doc, parameterText) || !isDocumentOf(doc, "Parameters"))
        return clientFault("The parameter block is not a Parameters document");
    bool haveMessage = false;
    // The first Parameter named DataSet:PARAM wins and later ones are ignored. One without a name
    // attribute compares as "" and is passed over.
    for (const pugi::xml_node p : doc.document_element().children("Parameter")) {
        if (std::strcmp(p.attribute("name").value(), "DataSet:PARAM") == 0) {
            messageText = textContent(p);
            haveMessage = true;
            break;
        }
    }
    // The context block only has to parse and have the right root; no value is taken from it.
    if (!parse(doc, contextText) || !isDocumentOf(doc, "Context"))
        return clientFault("The context block is not a Context document");
    std::string checksum;
    if (!parse(doc, securityText) || !isDocumentOf(doc, "Security"))
        return clientFault("The security block is not a Security document");
    // The result can be ignored: without a CheckSum element checksum stays empty, and the test
    // further down refuses that.
    childText(doc.document_element(), "CheckSum", checksum);

    // haveMessage is looked at only now, so a bad context or security block is reported before a
    // missing message.
    if (!haveMessage || !parse(doc, messageText) || !isDocumentOf(doc, "DMMessage"))
        return clientFault("The parameter block holds no DMMessage");

    ServiceQuery query;
    const pugi::xml_node m = doc.document_element();
    if (!childText(m, "SDO", query.dataObject) || !childText(m, "SUSER", query.userId) ||
        !childText(m, "SAPPSET", query.appSet) || !childText(m, "SAPP", query.app) ||
        !childText(m, "UDF", query.udf))
        return clientFault("The DMMessage lacks SDO, SUSER, SAPPSET, SAPP or UDF");
    // These two are optional; when absent, their fields stay empty strings.
    childText(m, "HfName", query.fileName);
    childText(m, "HSfName", query.functionEntry);
    if (query.dataObject != "GETFILELIST")
        return clientFault("Unknown data object: " + query.dataObject);

    // sha256Hex returns "" when the digest cannot be computed, so without the empty test a missing
    // checksum would match in that case. The comparison is exact, so upper-case hex digits do not
    // match.
    if (checksum.empty() || checksum != sha256Hex(query.userId))
        return clientFault("The security checksum does not match the user");
    return query;
}

} // namespace nlw::admin
