#pragma once
// The two client components that produce the parameter, context and security blocks of a
// service request, as the service client drives them. Created by ProgID from the component
// registry; property puts are put_<Property>. A failing member throws.
#include "host/ComponentRegistry.h"

#include <QString>

namespace nlw::service {

inline constexpr const char* XmlCreatorProgId = "Norvo.Consumers.Common.CustomXML50.XMLCreator";
inline constexpr const char* ClientUtilityProgId = "Norvo.Consumers.Common.ComLibClient.util";

class IXmlCreator : public host::Component {
public:
    // Adds a parameter node: its content (any text) and its name.
    virtual void AddParameterNode(const QString& content, const QString& name) = 0;
    // The parameter text of the nodes added so far; withDeclaration adds an XML declaration.
    virtual QString CreateParameter(bool withDeclaration) = 0;

    virtual void put_appset(const QString& value) = 0;
    virtual void put_UserID(const QString& value) = 0;
    virtual void put_App(const QString& value) = 0;
    virtual void put_SessionID(const QString& value) = 0;
    virtual void put_Machine(const QString& value) = 0;
    virtual void put_ModuleName(const QString& value) = 0;
    // The context text from the properties above.
    virtual QString CreateContext() = 0;

    // A checksum of the text, as the server recomputes it.
    virtual QString GenerateHash(const QString& text) = 0;
    virtual void put_CheckSum(const QString& value) = 0;
    virtual void put_IsZipped(bool value) = 0;
    virtual void put_IsEncrypted(bool value) = 0;
    // The security text from CheckSum, IsZipped and IsEncrypted.
    virtual QString CreateSecurity() = 0;
};

class IClientUtility : public host::Component {
public:
    // The address of this machine as the server should see it in the context.
    virtual QString GetMachineIP() = 0;
};

// Put our implementations into the component registry (again, replacing what is there).
void installXmlCreator();
void installClientUtility();

} // namespace nlw::service
