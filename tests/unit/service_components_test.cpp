// Our XML creator and client utility, created by ProgID as the service client creates them,
// and the formats of the three texts they make.
#include "host/ComponentRegistry.h"
#include "service/ClientComponents.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

using namespace nlw::service;
using nlw::host::createComponent;

// Creates the XML creator and the client utility through the component registry and checks what
// they produce. The creator gathers state first, parameter nodes in one test and context and
// security properties in the other, and then writes it out as XML text on request. That text is
// parsed again, so most checks compare values after a round trip instead of exact markup. The hash
// and the machine address depend on no earlier calls.
std::shared_ptr<IXmlCreator> creator()
{
    return createComponent<IXmlCreator>(QLatin1String(XmlCreatorProgId));
}

// The returned node is only a handle into doc, which is why the caller supplies the document and
// must keep it alive while using the node. If parsing fails, the failure is recorded and the test
// goes on.
pugi::xml_node parsed(pugi::xml_document& doc, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    EXPECT_TRUE(doc.load_buffer(utf8.constData(), size_t(utf8.size()))) << text.toStdString();
    return doc.document_element();
}

// A missing element and an empty one both give an empty string here, so presence has to be checked
// separately.
QString text(const pugi::xml_node& n)
{
    return QString::fromUtf8(n.text().get());
}

TEST(XmlCreator, ParameterTextHoldsTheNodesInOrder)
{
    auto c = creator();
    // The value holds markup, an entity and a CDATA end marker; it must come back as this very
    // text and not as child elements.
    const QString message = QStringLiteral("<DMMessage><SUSER>a&amp;b</SUSER>]]></DMMessage>");
    // The value comes first and the name second; the name ends up in the attribute.
    c->AddParameterNode(QStringLiteral("GETFILELIST"), QStringLiteral("SDO"));
    c->AddParameterNode(message, QStringLiteral("DataSet:PARAM"));
    const QString parameter = c->CreateParameter(false);
    // The flag decides whether the XML declaration is written. Without it the text can be placed
    // inside another document, where a declaration is not allowed.
    EXPECT_FALSE(parameter.startsWith(QLatin1String("<?xml")));
    // Escaping keeps the CDATA end marker out of the text, so it wraps as it stands.
    EXPECT_FALSE(parameter.contains(QLatin1String("]]>")));
    pugi::xml_document doc;
    const pugi::xml_node root = parsed(doc, parameter);
    EXPECT_STREQ(root.name(), "Parameters");
    pugi::xml_node p = root.first_child();
    EXPECT_STREQ(p.attribute("name").value(), "SDO");
    EXPECT_EQ(text(p), QStringLiteral("GETFILELIST"));
    p = p.next_sibling();
    EXPECT_STREQ(p.attribute("name").value(), "DataSet:PARAM");
    EXPECT_EQ(text(p), message);
    EXPECT_FALSE(p.next_sibling());
    EXPECT_TRUE(c->CreateParameter(true).startsWith(QLatin1String("<?xml version=\"1.0\"")));
}

TEST(XmlCreator, ContextAndSecurityHoldThePropertiesEscaped)
{
    auto c = creator();
    c->put_appset(QStringLiteral("R&D"));
    c->put_UserID(QStringLiteral("<eve>"));
    c->put_App(QStringLiteral("]]>"));
    // A null string must still produce its element, so the receiver finds every field; the
    // presence check on SessionID below depends on this.
    c->put_SessionID(QString());
    c->put_Machine(QStringLiteral("10.0.0.7"));
    c->put_ModuleName(QStringLiteral("GETFILELIST"));
    pugi::xml_document context;
    const pugi::xml_node ctx = parsed(context, c->CreateContext());
    EXPECT_STREQ(ctx.name(), "Context");
    EXPECT_EQ(text(ctx.child("AppSet")), QStringLiteral("R&D"));
    EXPECT_EQ(text(ctx.child("UserID")), QStringLiteral("<eve>"));
    EXPECT_EQ(text(ctx.child("App")), QStringLiteral("]]>"));
    EXPECT_TRUE(ctx.child("SessionID"));
    EXPECT_EQ(text(ctx.child("Machine")), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(text(ctx.child("ModuleName")), QStringLiteral("GETFILELIST"));

    c->put_CheckSum(c->GenerateHash(QStringLiteral("<eve>")));
    c->put_IsZipped(false);
    c->put_IsEncrypted(true);
    pugi::xml_document security;
    const pugi::xml_node sec = parsed(security, c->CreateSecurity());
    EXPECT_STREQ(sec.name(), "Security");
    // SHA-256 gives 32 bytes, written as two hex digits each.
    EXPECT_EQ(text(sec.child("CheckSum")).size(), 64);
    EXPECT_EQ(text(sec.child("IsZipped")), QStringLiteral("false"));
    EXPECT_EQ(text(sec.child("IsEncrypted")), QStringLiteral("true"));
}

struct HashCase {
    const char16_t* text;
    const char* sha256;
};

void PrintTo(const HashCase& c, std::ostream* os)
{
    *os << c.sha256;
}

class GenerateHash : public ::testing::TestWithParam<HashCase> {};

TEST_P(GenerateHash, IsSha256OfUtf8InLowerCaseHex)
{
    EXPECT_EQ(creator()->GenerateHash(QString::fromUtf16(GetParam().text)),
              QString::fromLatin1(GetParam().sha256));
}

// The empty text is hashed like any other and does not give an empty result. The last case fails
// if the text is encoded as Latin-1 or UTF-16 before hashing.
INSTANTIATE_TEST_SUITE_P(
    Vectors, GenerateHash,
    ::testing::Values(
        HashCase{u"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        HashCase{u"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // "ä" is the two bytes C3 A4 in UTF-8.
        HashCase{u"\u00e4", "33e6d73fee82904c8d7afb78de1154d1e8dc2a0edb08120e63df5b9385c2d9cc"}));

TEST(ClientUtility, GetMachineIpIsTheFirstNonLoopbackIpv4AddressOrLoopback)
{
    auto utility = createComponent<IClientUtility>(QLatin1String(ClientUtilityProgId));
    const QString ip = utility->GetMachineIP();
    QHostAddress address;
    // The answer must be a plain address without port or host name, since setAddress resolves no
    // names.
    ASSERT_TRUE(address.setAddress(ip)) << ip.toStdString();
    EXPECT_EQ(address.protocol(), QAbstractSocket::IPv4Protocol);
    QStringList candidates;
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        // The candidates are gathered independently of the component: interfaces that are down or
        // loopback don't count.
        if (!(i.flags() & QNetworkInterface::IsUp) || (i.flags() & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries()) {
            // Loopback is tested again for each address, because another interface can carry a
            // 127.x.x.x address too.
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.ip().isLoopback())
                candidates << e.ip().toString();
        }
    }
    if (candidates.isEmpty())
        EXPECT_EQ(ip, QStringLiteral("127.0.0.1"));
    else
        EXPECT_TRUE(candidates.contains(ip)) << ip.toStdString();
}

TEST(ClientComponents, AreFreshInstancesForEveryCreation)
{
    // A creator keeps the nodes and properties it was given, so a shared instance would carry one
    // request's data into the next. Both temporaries live until the comparison is done, so the
    // second can't reuse the first one's address.
    EXPECT_NE(creator(), creator());
    EXPECT_TRUE(nlw::host::ComponentRegistry::instance().contains(
        QStringLiteral("norvo.consumers.common.comlibclient.UTIL")));
}

} // namespace
