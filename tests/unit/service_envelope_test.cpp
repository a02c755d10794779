// The request side of the admin service client: address, query message, fragments, CDATA
// blocks and the envelope text.
#include "service/Envelope.h"
#include "service/QueryMessage.h"
#include "service/XmlEscape.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

using namespace nlw::service;

// Builds a request from the inside out and checks each layer: a fragment says what is asked, the
// query message puts it behind the user and application values, and the envelope wraps the
// parameter, context and security texts in CDATA. Two ways of protecting content are used:
// escaping for values within the message, and CDATA sections for whole blocks within the envelope.
// Where exact text matters it is compared literally; where outside values enter, the result is
// also parsed and read back.
QString q(const char16_t* text)
{
    return QString::fromUtf16(text);
}

struct AddressCase {
    const char16_t* serverUrl;
    const char16_t* serviceName;
    const char16_t* expected;
};

void PrintTo(const AddressCase& c, std::ostream* os)
{
    *os << QString::fromUtf16(c.serverUrl).toStdString();
}

class ServiceAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ServiceAddress, JoinsServerAndServiceNameUnchanged)
{
    const auto& c = GetParam();
    EXPECT_EQ(serviceAddress(q(c.serverUrl), q(c.serviceName)), q(c.expected));
}

// Nothing is tidied up: a trailing slash gives "//", blanks stay, and an empty server leaves only
// the path. The service name is used twice, as the folder and as the name of the .asmx file.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceAddress,
    ::testing::Values(
        AddressCase{u"http://srv:8080", u"AdminMainService",
                    u"http://srv:8080/NORVO/App/AdminMainService/AdminMainService.asmx"},
        AddressCase{u"", u"AdminMainService", u"/NORVO/App/AdminMainService/AdminMainService.asmx"},
        AddressCase{u"http://srv/", u"AdminMainService",
                    u"http://srv//NORVO/App/AdminMainService/AdminMainService.asmx"},
        AddressCase{u" http://srv ", u"X", u" http://srv /NORVO/App/X/X.asmx"}));

TEST(ServiceNamespace, AppendsTheFixedPathAndAction)
{
    const QString ns = serviceNamespace(QStringLiteral("http://tempuri.org"));
    EXPECT_EQ(ns, QStringLiteral("http://tempuri.org/Norvo.Services.Webservice.AdminMainService/"
                                 "AdminMainService"));
    // The action is derived from the full namespace, not from the base address passed in above.
    EXPECT_EQ(soapAction(ns), ns + QStringLiteral("/NewQueryMethod"));
}

// The values a user or a server could put into the message, and what must come back.
struct MessageCase {
    const char16_t* userId;
    const char16_t* appSet;
    const char16_t* app;
};

void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << QString::fromUtf16(c.userId).toStdString();
}

class QueryMessageValues : public ::testing::TestWithParam<MessageCase> {};

// The set and application names are used twice, in the header elements and as the entries of the
// options fragment, so both places that escape values are tested with the same input.
TEST_P(QueryMessageValues, ReadBackUnchangedAndNeverChangeTheStructure)
{
    const auto& c = GetParam();
    const QString message =
        buildQueryMessage(QStringLiteral("GETFILELIST"), {q(c.userId), q(c.appSet), q(c.app)},
                          functionOptionsFragment(q(c.appSet), q(c.app)));
    pugi::xml_document doc;
    const QByteArray utf8 = message.toUtf8();
    ASSERT_TRUE(doc.load_buffer(utf8.constData(), size_t(utf8.size())));
    const pugi::xml_node root = doc.document_element();
    EXPECT_STREQ(root.name(), "DMMessage");
    // Exactly the seven elements: no value added one.
    EXPECT_EQ(std::distance(root.children().begin(), root.children().end()), 7);
    // Looks up a child by name and takes the first match, which is why the element count is
    // checked as well: a smuggled second SUSER would not show up here.
    auto text = [&](const char* name) { return QString::fromUtf8(root.child(name).text().get()); };
    EXPECT_EQ(text("SUSER"), q(c.userId));
    EXPECT_EQ(text("SAPPSET"), q(c.appSet));
    EXPECT_EQ(text("SAPP"), q(c.app));
    EXPECT_EQ(text("HfName"), q(c.appSet));
    EXPECT_EQ(text("HSfName"), q(c.app));
}

// Unescaped, "</SUSER><SUSER>eve" would add an eighth element. The value "&amp;" must be escaped
// once more, or it would come back as "&". The line break case works only if the carriage return
// is written as a character reference, because an XML reader turns a plain CR LF into LF.
INSTANTIATE_TEST_SUITE_P(Cases, QueryMessageValues,
                         ::testing::Values(MessageCase{u"bob", u"Finance", u"Budget"},
                                           MessageCase{u"a&b", u"<x>", u"R&D <2>"},
                                           MessageCase{u"</SUSER><SUSER>eve", u"]]>", u"<![CDATA["},
                                           MessageCase{u"\"q\" 'a'", u"line\r\nbreak",
                                                       u"*FUNCTION GetRate()"},
                                           MessageCase{u"Jürgen", u"&amp;", u"&#60;"}));

// The order is fixed as request, user, set, application, then the fragment, which goes in as
// markup and isn't escaped again.
TEST(QueryMessage, JoinsThePiecesWithNothingBetween)
{
    EXPECT_EQ(buildQueryMessage(QStringLiteral("GETFILELIST"),
                                {QStringLiteral("u"), QStringLiteral("s"), QStringLiteral("a")},
                                fileListFragment()),
              QStringLiteral("<DMMessage><SDO>GETFILELIST</SDO><SUSER>u</SUSER>"
                             "<SAPPSET>s</SAPPSET><SAPP>a</SAPP><UDF>MAIN</UDF></DMMessage>"));
}

struct FragmentCase {
    QString fragment;
    const char* expected;
};

void PrintTo(const FragmentCase& c, std::ostream* os)
{
    *os << c.expected;
}

class QueryFragments : public ::testing::TestWithParam<FragmentCase> {};

TEST_P(QueryFragments, AreTheFourRequestsWithEscapedEntries)
{
    EXPECT_EQ(GetParam().fragment, QString::fromUtf8(GetParam().expected));
}

// The fragments escape their entries themselves, so callers pass raw text; text escaped beforehand
// would be escaped twice. Null entries give empty elements and don't drop them.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueryFragments,
    ::testing::Values(
        FragmentCase{fileListFragment(), "<UDF>MAIN</UDF>"},
        FragmentCase{fileCheckFragment(), "<UDF>CHKFILE</UDF>"},
        FragmentCase{functionListFragment(QStringLiteral("Rates.lgc")), "<UDF>Rates.lgc</UDF>"},
        // Entries go as they stand in the lists: blanks and markers kept, only escaped.
        FragmentCase{functionListFragment(QStringLiteral(" * a&b ")), "<UDF> * a&amp;b </UDF>"},
        FragmentCase{functionOptionsFragment(QStringLiteral("Rates.lgc"),
                                             QStringLiteral("*FUNCTION GetRate()")),
                     "<UDF>CHKFILEOPTION</UDF><HfName>Rates.lgc</HfName>"
                     "<HSfName>*FUNCTION GetRate()</HSfName>"},
        FragmentCase{functionOptionsFragment(QString(), QString()),
                     "<UDF>CHKFILEOPTION</UDF><HfName></HfName><HSfName></HSfName>"}));

struct CdataCase {
    const char16_t* text;
    const char16_t* expected;
};

void PrintTo(const CdataCase& c, std::ostream* os)
{
    *os << QString::fromUtf16(c.text).toStdString();
}

class CdataSection : public ::testing::TestWithParam<CdataCase> {};

// The exact text pins where the split falls, and the round trip proves that the split loses
// nothing.
TEST_P(CdataSection, AlwaysParsesAndReadsBackAsTheText)
{
    const auto& c = GetParam();
    const QString section = cdataSection(q(c.text));
    EXPECT_EQ(section, q(c.expected));
    const QByteArray doc = ("<x>" + section + "</x>").toUtf8();
    pugi::xml_document parsed;
    ASSERT_TRUE(parsed.load_buffer(doc.constData(), size_t(doc.size())));
    std::string read;
    // A split text arrives as several CDATA nodes, so the values of all children are joined;
    // reading just the first would stop at the split.
    for (const pugi::xml_node n : parsed.child("x").children())
        read += n.value();
    EXPECT_EQ(QString::fromStdString(read), q(c.text));
}

// The end marker can't occur inside a section, so it is cut between "]]" and ">". For "x]]>y" the
// first section holds "x]]" and the second ">y". In "]]]>" the extra bracket stays in the first
// section, and "]]>]]>" needs two cuts and so three sections. Empty text still gives a section.
INSTANTIATE_TEST_SUITE_P(Cases, CdataSection,
                         ::testing::Values(CdataCase{u"", u"<![CDATA[]]>"},
                                           CdataCase{u"<a>&</a>", u"<![CDATA[<a>&</a>]]>"},
                                           CdataCase{u"x]]>y", u"<![CDATA[x]]]]><![CDATA[>y]]>"},
                                           CdataCase{u"]]>]]>",
                                                     u"<![CDATA[]]]]><![CDATA[>]]]]><![CDATA[>]]>"},
                                           CdataCase{u"]]]>", u"<![CDATA[]]]]]><![CDATA[>]]>"}));

struct MarkerCase {
    const char16_t* text;
    const char16_t* expected;
};

void PrintTo(const MarkerCase& c, std::ostream* os)
{
    *os << QString::fromUtf16(c.text).toStdString();
}

class CdataMarkers : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(CdataMarkers, AreRemovedEverywhereWithExactCase)
{
    EXPECT_EQ(withoutCdataMarkers(q(GetParam().text)), q(GetParam().expected));
}

// Start and end markers are removed independently and needn't form a pair, as "a]]>b<![CDATA[c]]>"
// becoming "abc" shows. A lower-case "<![cdata[" is no marker and stays, while the "]]>" behind it
// goes.
INSTANTIATE_TEST_SUITE_P(Cases, CdataMarkers,
                         ::testing::Values(MarkerCase{u"<![CDATA[<C/>]]>", u"<C/>"},
                                           MarkerCase{u"a]]>b<![CDATA[c]]>", u"abc"},
                                           MarkerCase{u"<![cdata[x]]>", u"<![cdata[x"},
                                           MarkerCase{u"plain", u"plain"}));

TEST(Envelope, IsTheFixedTextAroundTheThreeBlocks)
{
    // The context is handed over already wrapped and the other two blocks bare, yet all three come
    // out wrapped exactly once.
    const QString envelope = buildEnvelope(
        QStringLiteral("urn:ns"),
        {QStringLiteral("<P/>"), QStringLiteral("<![CDATA[<C/>]]>"), QStringLiteral("<S/>")});
    EXPECT_EQ(
        envelope,
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                       "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                       "<NewQueryMethod xmlns=\"urn:ns\"><strQueryType>GetAdminLogicInfo"
                       "</strQueryType><strParameter><![CDATA[<P/>]]></strParameter><strContext>"
                       "<![CDATA[<C/>]]></strContext><strSecurity><![CDATA[<S/>]]></strSecurity>"
                       "</NewQueryMethod></soap:Body></soap:Envelope>"));
}

// Before the parameter text was split at "]]>", such a text broke the envelope.
TEST(Envelope, ParameterTextWithCdataEndMarkerStillParses)
{
    // The end marker here is part of the content and must survive. The parameter is therefore
    // split across sections, unlike the context, whose markers are removed.
    const QString parameter = QStringLiteral("<P>a]]>b</P>");
    const QByteArray envelope =
        buildEnvelope(QStringLiteral("urn:ns"),
                      {parameter, QStringLiteral("]]>"), QStringLiteral("<![CDATA[")})
            .toUtf8();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(envelope.constData(), size_t(envelope.size())));
    // Goes from the envelope through the body to the call element. This relies on the envelope
    // having no white space or header before the body.
    const pugi::xml_node call = doc.document_element().first_child().first_child();
    std::string read;
    for (const pugi::xml_node n : call.child("strParameter").children())
        read += n.value();
    EXPECT_EQ(QString::fromStdString(read), parameter);
    // The context consisted only of an end marker, so nothing is left once that is removed.
    EXPECT_STREQ(call.child("strContext").child_value(), "");
}

// The carriage return becomes "&#13;" because XML readers would otherwise merge CR LF into LF; the
// line feed needs no such help. Escaping both kinds of quotes makes the result usable in attribute
// values too.
TEST(XmlEscape, EscapesMarkupQuotesAndCarriageReturn)
{
    EXPECT_EQ(xmlEscaped(QStringLiteral("<a href=\"x\">'&'\r\n</a>")),
              QStringLiteral("&lt;a href=&quot;x&quot;&gt;&apos;&amp;&apos;&#13;\n&lt;/a&gt;"));
}

} // namespace
