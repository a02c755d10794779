#pragma once
// Our XML creator: the parameter, context and security texts in the formats of
// docs/service-formats.md, which the stand-in admin server reads.
#include "service/ClientComponents.h"

#include <utility>
#include <vector>

namespace nlw::service {

class XmlCreator final : public IXmlCreator {
public:
    void AddParameterNode(const QString& content, const QString& name) override;
    QString CreateParameter(bool withDeclaration) override;

    void put_appset(const QString& value) override { appSet_ = value; }
    void put_UserID(const QString& value) override { userId_ = value; }
    void put_App(const QString& value) override { app_ = value; }
    void put_SessionID(const QString& value) override { sessionId_ = value; }
    void put_Machine(const QString& value) override { machine_ = value; }
    void put_ModuleName(const QString& value) override { moduleName_ = value; }
    QString CreateContext() override;

    // SHA-256 of the UTF-8 text, lower-case hex.
    QString GenerateHash(const QString& text) override;
    void put_CheckSum(const QString& value) override { checkSum_ = value; }
    void put_IsZipped(bool value) override { isZipped_ = value; }
    void put_IsEncrypted(bool value) override { isEncrypted_ = value; }
    QString CreateSecurity() override;

private:
    std::vector<std::pair<QString, QString>> parameters_; // name, content
    QString appSet_, userId_, app_, sessionId_, machine_, moduleName_;
    QString checkSum_;
    bool isZipped_ = false;
    bool isEncrypted_ = false;
};

// SHA-256 of the UTF-8 bytes of text in lower-case hex; throws host::ComponentError when the
// digest cannot be computed.
QString sha256Hex(const QString& text);

} // namespace nlw::service
