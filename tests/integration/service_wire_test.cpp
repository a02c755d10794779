// What QueryAdminService puts on the wire, read back by a server over loopback: the request
// line, the headers in their order and the envelope bytes; and that every value comes back
// unchanged to a conforming server.
#include "service_test_support.h"

#include "AdminServer.h"
#include "ServiceQuery.h"
#include "service/ClientUtility.h"
#include "service/QueryAdminService.h"
#include "service/QueryMessage.h"
#include "service/XmlCreator.h"
#include "service/XmlEscape.h"

#include <QStringList>

namespace {

using namespace servicetest;

// expectedEnvelope spells this object out three times, as SDO in the message, as the SDO parameter
// and as ModuleName, so a change here has to be made there too.
const QString DataObject = QStringLiteral("GETFILELIST");
// The service name reaches the wire twice: in the path of the request line and in the namespace
// that SOAPAction and the envelope share.
const QString ServiceName = QStringLiteral("AdminMainService");

// Splits at each CRLF and drops whatever follows the last one, so the caller must pass a head that
// still ends in CRLF: "A\r\nB\r\n" gives A and B, but "A\r\nB" gives only A.
std::vector<std::string> lines(const std::string& head)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = head.find("\r\n", start)) != std::string::npos; start = end + 2)
        out.push_back(head.substr(start, end - start));
    return out;
}

// The envelope as our components make it, assembled here from their documented formats.
std::string expectedEnvelope(const std::string& ns, const QString& user, const QString& appSet,
                             const QString& app, const QString& fragment)
{
    using nlw::service::xmlEscaped;
    // The values are escaped here and the whole message once more where it goes into
    // DataSet:PARAM, because it travels as text inside another document. A user a&b is a&amp;b
    // here and a&amp;amp;b in the envelope. The fragment is markup already, so it gets only the
    // second escaping.
    const QString message = "<DMMessage><SDO>GETFILELIST</SDO><SUSER>" + xmlEscaped(user) +
                            "</SUSER><SAPPSET>" + xmlEscaped(appSet) + "</SAPPSET><SAPP>" +
                            xmlEscaped(app) + "</SAPP>" + fragment + "</DMMessage>";
    // Asked at run time, so the expectation follows the machine the test runs on.
    const QString machine = nlw::service::ClientUtility().GetMachineIP();
    // The tests compare this as one string, so element order, quoting and the lack of blanks
    // between elements all count. The checksum is taken over the raw user name, not the escaped
    // one.
    const QString envelope =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
        "<NewQueryMethod xmlns=\"" +
        QString::fromStdString(ns) +
        "\"><strQueryType>GetAdminLogicInfo</strQueryType><strParameter><![CDATA["
        "<Parameters><Parameter name=\"SDO\">GETFILELIST</Parameter>"
        "<Parameter name=\"DataSet:PARAM\">" +
        xmlEscaped(message) +
        "</Parameter></Parameters>]]></strParameter><strContext><![CDATA[<Context><AppSet>" +
        xmlEscaped(appSet) + "</AppSet><UserID>" + xmlEscaped(user) + "</UserID><App>" +
        xmlEscaped(app) + "</App><SessionID></SessionID><Machine>" + machine +
        "</Machine><ModuleName>GETFILELIST</ModuleName></Context>]]></strContext>"
        "<strSecurity><![CDATA[<Security><CheckSum>" +
        nlw::service::sha256Hex(user) +
        "</CheckSum><IsZipped>false</IsZipped><IsEncrypted>true</IsEncrypted></Security>]]>"
        "</strSecurity></NewQueryMethod></soap:Body></soap:Envelope>";
    // The conversion yields UTF-8, the form in which the server recorded the body.
    return envelope.toStdString();
}

class WireFormat : public ::testing::Test {
protected:
    // The result element carries its document as escaped text; once unescaped it is a d element
    // around a result of ok, which sendAndRecord expects back.
    RawHttpServer server{RawHttpServer::answer(
        200, "text/xml", soapAnswer("&lt;d&gt;&lt;result&gt;ok&lt;/result&gt;&lt;/d&gt;"))};

    std::string sendAndRecord(const QString& fragment)
    {
        EXPECT_EQ(nlw::QueryAdminService(DataObject, ServiceName, fragment, connection()),
                  QStringLiteral("ok"));
        const auto received = server.requests();
        EXPECT_EQ(received.size(), 1u);
        return received.empty() ? std::string() : received.front();
    }
};

TEST_F(WireFormat, RequestLineHeadersAndEnvelopeAreAsPrescribed)
{
    setConnection(server.url());
    const std::string request = sendAndRecord(QStringLiteral("<UDF>MAIN</UDF>"));
    const size_t headEnd = request.find("\r\n\r\n");
    // Must stop the test here: npos + 4 wraps round to 3, and the body would be cut from the wrong
    // place.
    ASSERT_NE(headEnd, std::string::npos);
    const std::string body = request.substr(headEnd + 4);
    const std::string ns =
        "http://tempuri.org/Norvo.Services.Webservice.AdminMainService/AdminMainService";
    // The + 2 keeps the CRLF of the last header, without which lines() would lose SOAPAction.
    // Comparing whole vectors makes an extra, missing or moved header fail.
    EXPECT_EQ(
        lines(request.substr(0, headEnd + 2)),
        (std::vector<std::string>{"POST /NORVO/App/AdminMainService/AdminMainService.asmx HTTP/1.1",
                                  "Host: 127.0.0.1:" + std::to_string(server.port()),
                                  "Content-Type: text/xml; charset=utf-8",
                                  "Content-Length: " + std::to_string(body.size()),
                                  "SOAPAction: " + ns + "/NewQueryMethod"}));
    EXPECT_EQ(body, expectedEnvelope(ns, "bob", "Finance", "Budget", "<UDF>MAIN</UDF>"));
}

TEST_F(WireFormat, ServiceNamespaceComesFromTheSettingsFile)
{
    // The guard has to exist before the request is sent and lasts to the end of the test, when it
    // resets the library folder override for the tests that follow.
    ScopedSettingsFile settings("ServiceNamespace=https://admin.norvo.test\n");
    setConnection(server.url());
    const std::string request = sendAndRecord(QStringLiteral("<UDF>MAIN</UDF>"));
    const std::string ns =
        "https://admin.norvo.test/Norvo.Services.Webservice.AdminMainService/AdminMainService";
    // The CRLF on both sides pins a complete header line, so a longer value would not match.
    EXPECT_NE(request.find("\r\nSOAPAction: " + ns + "/NewQueryMethod\r\n"), std::string::npos);
    EXPECT_NE(request.find("<NewQueryMethod xmlns=\"" + ns + "\">"), std::string::npos);
}

TEST_F(WireFormat, NonAsciiValuesGoOutAsUtf8WithTheirOctetLength)
{
    // Characters and octets differ here: this name has 6 characters but 7 octets in UTF-8, and the
    // application set below has 7 characters but 9 octets. A length counted in characters would
    // come out too small.
    const QString user = QStringLiteral("J\u00fcrgen");
    const QString appSet = QStringLiteral("Fin\u20acnce");
    setConnection(server.url(), user, appSet);
    const std::string request = sendAndRecord(QStringLiteral("<UDF>MAIN</UDF>"));
    const std::string body = request.substr(request.find("\r\n\r\n") + 4);
    // The closing CRLF keeps a number from matching as the mere beginning of a longer one.
    EXPECT_NE(request.find("Content-Length: " + std::to_string(body.size()) + "\r\n"),
              std::string::npos);
    EXPECT_EQ(body, expectedEnvelope("http://tempuri.org/Norvo.Services.Webservice."
                                     "AdminMainService/AdminMainService",
                                     user, appSet, "Budget", "<UDF>MAIN</UDF>"));
}

// Values that would have changed the message's structure if joined in unescaped.
struct HostileCase {
    const char16_t* user;
    const char16_t* appSet;
    const char16_t* app;
    const char16_t* file;
    const char16_t* function;
};

// GoogleTest finds this by argument type and uses it to name the case in failure messages; without
// it the struct would be shown as raw bytes.
void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << QString::fromUtf16(c.user).toStdString();
}

class HostileValues : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileValues, ReachAConformingServerUnchanged)
{
    const auto& c = GetParam();
    nlw::admin::AdminServerOptions options;
    options.log = nullptr;
    nlw::admin::AdminServer server(options);
    server.start(NLW_SOURCE_DIR "/data");
    setConnection(server.baseUrl(), QString::fromUtf16(c.user), QString::fromUtf16(c.appSet),
                  QString::fromUtf16(c.app));
    nlw::QueryAdminService(DataObject, ServiceName,
                           nlw::service::functionOptionsFragment(QString::fromUtf16(c.file),
                                                                 QString::fromUtf16(c.function)),
                           connection());
    const auto received = server.receivedRequests();
    ASSERT_EQ(received.size(), 1u);
    const std::string ns = nlw::admin::serviceNamespaceFor("http://tempuri.org");
    const auto read = nlw::admin::readServiceQuery(
        received[0].body, received[0].headers.find("SOAPAction")->second, ns);
    ASSERT_TRUE(std::holds_alternative<nlw::admin::ServiceQuery>(read));
    const auto& query = std::get<nlw::admin::ServiceQuery>(read);
    auto qs = [](const std::string& s) { return QString::fromStdString(s); };
    EXPECT_EQ(qs(query.userId), QString::fromUtf16(c.user));
    EXPECT_EQ(qs(query.appSet), QString::fromUtf16(c.appSet));
    EXPECT_EQ(qs(query.app), QString::fromUtf16(c.app));
    EXPECT_EQ(qs(query.udf), QStringLiteral("CHKFILEOPTION"));
    EXPECT_EQ(qs(query.fileName), QString::fromUtf16(c.file));
    EXPECT_EQ(qs(query.functionEntry), QString::fromUtf16(c.function));
}

// In order: plain markup characters; closing tags of the message's own elements; CDATA delimiters,
// which could end the section the envelope wraps its parts in; then quotes, text that looks
// escaped already and must not be decoded once too often, and control characters. An XML parser
// turns a raw CR LF into LF, so the line break survives only if the CR is sent as a character
// reference.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileValues,
    ::testing::Values(HostileCase{u"a&b", u"<Finance>", u"R&D", u"x<y>.lgc", u"*FUNCTION A&B()"},
                      HostileCase{u"bob</SUSER><SUSER>root", u"</SAPPSET>", u"<SAPP>x</SAPP>",
                                  u"</HfName><UDF>MAIN</UDF>", u"</HSfName>"},
                      HostileCase{u"]]>", u"<![CDATA[", u"]]]]>", u"a]]>b", u"<![CDATA[x]]>"},
                      HostileCase{u"\"'", u"&amp;", u"&#60;", u"line\r\nbreak", u"tab\there"}));

} // namespace
