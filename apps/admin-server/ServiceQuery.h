#pragma once
// The admin service's request as the stand-in server reads it: the SOAP 1.1 envelope of
// NewQueryMethod, the parameter, context and security blocks, and the DMMessage inside.
#include <string>
#include <variant>

namespace nlw::admin {

struct ServiceQuery {
    std::string dataObject;    // SDO
    std::string userId;        // SUSER
    std::string appSet;        // SAPPSET
    std::string app;           // SAPP
    std::string udf;           // UDF: MAIN, CHKFILE, CHKFILEOPTION or a file name
    std::string fileName;      // HfName
    std::string functionEntry; // HSfName
};

struct Fault {
    std::string code; // "soap:Client" or "soap:Server"
    std::string text;
};

// namespaceBase + "/Norvo.Services.Webservice.AdminMainService/AdminMainService".
std::string serviceNamespaceFor(const std::string& namespaceBase);

// Reads a request: checks the SOAPAction header (quoted or not), the envelope, the query type,
// the three blocks and the checksum of the user id. A Fault says what is wrong.
std::variant<ServiceQuery, Fault> readServiceQuery(const std::string& body,
                                                   const std::string& soapActionHeader,
                                                   const std::string& serviceNamespace);
// The same, parsing the body in place: its bytes are changed.
std::variant<ServiceQuery, Fault> readServiceQuery(std::string&& body,
                                                   const std::string& soapActionHeader,
                                                   const std::string& serviceNamespace);

} // namespace nlw::admin
