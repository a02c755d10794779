// The answer side of the admin service client: every rule of the two-layer reading, as a
// table of answer bodies and the answer texts they give.
#include "service/AnswerReader.h"

#include <gtest/gtest.h>

namespace {

using nlw::service::readAnswer;

// A SOAP answer whose NewQueryMethodResult holds the given (already escaped) content.
std::string soap(const std::string& resultContent)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
           "<NewQueryMethodResponse xmlns=\"urn:svc\"><NewQueryMethodResult>" +
           resultContent +
           "</NewQueryMethodResult></NewQueryMethodResponse></soap:Body></soap:Envelope>";
}

// The ASCII text as UTF-16 little endian with a byte order mark.
std::string utf16WithBom(const std::string& ascii)
{
    std::string out = "\xff\xfe";
    for (const char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

struct AnswerCase {
    const char* name;
    std::string body;
    const char16_t* expected;
};

void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ReadAnswer, GivesTheAnswerText)
{
    const auto& c = GetParam();
    const QByteArray body(c.body.data(), qsizetype(c.body.size()));
    EXPECT_EQ(readAnswer(body), QString::fromUtf16(c.expected)) << c.name;
}

const std::string Fault =
    "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/"
    "envelope/\"><soap:Body><soap:Fault><faultcode>soap:Client</faultcode><faultstring>bad"
    "</faultstring></soap:Fault></soap:Body></soap:Envelope>";

INSTANTIATE_TEST_SUITE_P(
    Rules, ReadAnswer,
    ::testing::Values(
        AnswerCase{"EmptyBody", "", u""}, AnswerCase{"NotXml", "Service unavailable", u""},
        AnswerCase{"HtmlErrorPage", "<html><body><h1>Error<br></body></html>", u""},
        AnswerCase{"XmlWithoutResultElement", "<a><b>text</b></a>", u"No messages"},
        AnswerCase{"SoapFault", Fault, u"No messages"},
        AnswerCase{"PrefixedResultDoesNotMatch",
                   "<r xmlns:p=\"urn:svc\"><p:NewQueryMethodResult>x</p:NewQueryMethodResult>"
                   "</r>",
                   u"No messages"},
        AnswerCase{"EmptyResultElement", soap(""), u""},
        AnswerCase{"TwoLinesBecomeCrLf",
                   soap("&lt;DMResult&gt;&lt;result&gt;Rates.lgc\nTotals.lgc&lt;/result&gt;"
                        "&lt;/DMResult&gt;"),
                   u"Rates.lgc\r\nTotals.lgc"},
        AnswerCase{"FirstOfTwoResultElements",
                   soap("&lt;d&gt;&lt;result&gt;one&lt;/result&gt;&lt;result&gt;two"
                        "&lt;/result&gt;&lt;/d&gt;"),
                   u"one"},
        AnswerCase{"ResultAtAnyDepth",
                   soap("&lt;d&gt;&lt;x&gt;&lt;result&gt;deep&lt;/result&gt;&lt;/x&gt;"
                        "&lt;/d&gt;"),
                   u"deep"},
        AnswerCase{"ResultIsTheRoot", soap("&lt;result&gt;root&lt;/result&gt;"), u"root"},
        AnswerCase{"ResultTextContentOfDescendants",
                   soap("&lt;result&gt;a&lt;b&gt;x&lt;/b&gt;c&lt;/result&gt;"), u"axc"},
        AnswerCase{"ResultTextThatIsNotXml", soap("line one\nline two"), u"line one\r\nline two"},
        AnswerCase{"ResultDocumentWithoutResultElement",
                   soap("&lt;d&gt;\n&lt;other&gt;x&lt;/other&gt;&lt;/d&gt;"),
                   u"<d>\r\n<other>x</other></d>"},
        AnswerCase{"EscapedMarkupInsideResult",
                   soap("&lt;d&gt;&lt;result&gt;a &amp;amp; b &amp;lt;c&amp;gt;&lt;/result&gt;"
                        "&lt;/d&gt;"),
                   u"a & b <c>"},
        AnswerCase{"CharacterReferences",
                   soap("&#60;d&#62;&#x3C;result&#x3E;a&#10;b&#60;/result&#62;&#60;/d&#62;"),
                   u"a\r\nb"},
        AnswerCase{"CdataSection", soap("<![CDATA[<d><result>a\nb</result></d>]]>"), u"a\r\nb"},
        AnswerCase{"AdjacentCdataSections",
                   soap("<![CDATA[<d><res]]><![CDATA[ult>x]]]]><![CDATA[>y</result></d>]]>"),
                   u"x]]>y"},
        AnswerCase{"ResultInAnyNamespace",
                   "<Envelope xmlns=\"urn:other\"><NewQueryMethodResult>&lt;result&gt;z"
                   "&lt;/result&gt;</NewQueryMethodResult></Envelope>",
                   u"z"},
        AnswerCase{"WhiteSpaceIsContent", soap("&lt;result&gt; &lt;/result&gt;"), u" "},
        AnswerCase{"EmptyLinesKept", soap("&lt;result&gt;a\n\nb\n&lt;/result&gt;"),
                   u"a\r\n\r\nb\r\n"},
        AnswerCase{"NonAsciiUtf8", soap("&lt;result&gt;Zins für 2024&lt;/result&gt;"),
                   u"Zins f\u00fcr 2024"},
        AnswerCase{"Latin1Body",
                   "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><NewQueryMethodResult>"
                   "Gr\xfc\xdf"
                   "e</NewQueryMethodResult>",
                   u"Gr\u00fc\u00dfe"},
        AnswerCase{"Utf16BodyWithByteOrderMark",
                   utf16WithBom("<r><NewQueryMethodResult>ok</NewQueryMethodResult></r>"), u"ok"},
        // A document has one root element and no text beside it; white space is allowed.
        AnswerCase{"TextBesideTheRootIsNotXml",
                   "Error: <NewQueryMethodResult>x</NewQueryMethodResult>", u""},
        AnswerCase{"TwoRootElementsAreNotXml",
                   "<NewQueryMethodResult>a</NewQueryMethodResult>"
                   "<NewQueryMethodResult>b</NewQueryMethodResult>",
                   u""},
        AnswerCase{"WhiteSpaceAroundTheRootIsXml",
                   "\n <NewQueryMethodResult>&lt;result&gt;a&lt;/result&gt;"
                   "</NewQueryMethodResult>\n",
                   u"a"},
        AnswerCase{"ResultTextWithTwoRootsIsNotADocument",
                   soap("&lt;result&gt;a&lt;/result&gt;&lt;result&gt;b&lt;/result&gt;"),
                   u"<result>a</result><result>b</result>"},
        AnswerCase{"ResultTextWithTextBesideTheRootIsNotADocument",
                   soap("x\n&lt;result&gt;a&lt;/result&gt;"), u"x\r\n<result>a</result>"},
        AnswerCase{"ResultDocumentWithWhiteSpaceAroundTheRoot",
                   soap("\n&lt;d&gt;&lt;result&gt;a&lt;/result&gt;&lt;/d&gt;\n"), u"a"}));

// Each element's text turned LF into CR LF once; the earlier texts were converted again and
// came out with CR CR LF when the whole answer was converted after every element.
TEST(ReadAnswer, TwoResultElementsDoNotDoubleCarriageReturns)
{
    const QByteArray body = "<r><NewQueryMethodResult>a\nb</NewQueryMethodResult>"
                            "<NewQueryMethodResult>c\nd</NewQueryMethodResult></r>";
    EXPECT_EQ(readAnswer(body), QStringLiteral("a\r\nbc\r\nd"));
}

TEST(ReadAnswer, TwoResultElementsFormingOneDocumentAreReadAsIt)
{
    const QByteArray body = "<r><NewQueryMethodResult>&lt;result&gt;a\n</NewQueryMethodResult>"
                            "<NewQueryMethodResult>b&lt;/result&gt;</NewQueryMethodResult></r>";
    EXPECT_EQ(readAnswer(body), QStringLiteral("a\r\nb"));
}

// A hostile server cannot exhaust the stack with deeply nested elements.
TEST(ReadAnswer, DeeplyNestedAnswerIsReadWithoutRecursion)
{
    QByteArray body = "<NewQueryMethodResult>";
    for (int i = 0; i < 200000; ++i)
        body += "<a>";
    body += "x";
    for (int i = 0; i < 200000; ++i)
        body += "</a>";
    body += "</NewQueryMethodResult>";
    EXPECT_EQ(readAnswer(body), QStringLiteral("x"));
}

// Each NewQueryMethodResult's text was gathered by walking its whole subtree again, so nested
// elements cost time in the square of their depth: a 64 MiB answer kept the caller for hours.
TEST(ReadAnswer, NestedResultElementsAreReadInOnePass)
{
    constexpr int Depth = 300000;
    QByteArray body;
    for (int i = 0; i < Depth; ++i)
        body += "<NewQueryMethodResult>";
    body += "x";
    for (int i = 0; i < Depth; ++i)
        body += "</NewQueryMethodResult>";
    // Every element's text is "x", once per element.
    EXPECT_EQ(readAnswer(body), QString(Depth, QLatin1Char('x')));
}

// Nested elements repeat the text inside them once per element, so a small answer could make
// an answer text of many gigabytes; beyond the answer cap the read fails like a long body.
TEST(ReadAnswer, AnswerTextAboveTheCapCountsAsAFailedRead)
{
    QByteArray body;
    for (int i = 0; i < 20; ++i)
        body += "<NewQueryMethodResult>";
    body += QByteArray(100 * 1024, 'y');
    for (int i = 0; i < 20; ++i)
        body += "</NewQueryMethodResult>";
    EXPECT_EQ(readAnswer(body, 1024 * 1024), QString());
    EXPECT_EQ(readAnswer(body, 20 * 100 * 1024).size(), 20 * 100 * 1024);
}

// A tree costs about 64 bytes per node: 64 MiB of empty elements took the client more than a
// gigabyte. An answer (or a result document inside it) whose tree would hold more than about a
// million nodes and attributes is refused before it is built; one just below is read.
struct BudgetCase {
    const char* name;
    QByteArray body;
    QString expected;
};

void PrintTo(const BudgetCase& c, std::ostream* os)
{
    *os << c.name;
}

class AnswerTreeBudget : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(AnswerTreeBudget, RefusesTreesBeyondIt)
{
    EXPECT_EQ(readAnswer(GetParam().body), GetParam().expected);
}

QByteArray repeated(const QByteArray& piece, int times)
{
    return piece.repeated(times);
}

constexpr int Budget = 1 << 20;

INSTANTIATE_TEST_SUITE_P(
    Bodies, AnswerTreeBudget,
    ::testing::Values(
        BudgetCase{"EmptyElementsWithinTheBudget", "<x>" + repeated("<a/>", Budget - 1) + "</x>",
                   QStringLiteral("No messages")},
        BudgetCase{"EmptyElementsBeyondTheBudget", "<x>" + repeated("<a/>", Budget) + "</x>",
                   QString()},
        BudgetCase{"AttributesBeyondTheBudget", "<x" + repeated(" a=\"\"", Budget) + "/>",
                   QString()},
        BudgetCase{"TextRunsBeyondTheBudget", "<x>" + repeated("<a/> ", Budget / 2 + 1) + "</x>",
                   QString()},
        BudgetCase{"ResultDocumentBeyondTheBudget",
                   "<NewQueryMethodResult>&lt;r&gt;" + repeated("&lt;a/&gt;", Budget) +
                       "&lt;result&gt;x&lt;/result&gt;&lt;/r&gt;</NewQueryMethodResult>",
                   QString()},
        BudgetCase{"ResultDocumentWithinTheBudget",
                   "<NewQueryMethodResult>&lt;r&gt;" + repeated("&lt;a/&gt;", 1000) +
                       "&lt;result&gt;x&lt;/result&gt;&lt;/r&gt;</NewQueryMethodResult>",
                   QStringLiteral("x")}));

} // namespace
