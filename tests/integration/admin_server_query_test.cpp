// The stand-in admin server's service over loopback, through QueryAdminService: the four
// query kinds, its Faults, and that no name leads outside the logic folder.
#include "admin_server_test_support.h"
#include "service_test_support.h"

#include "service/QueryAdminService.h"
#include "service/QueryMessage.h"
#include "service/ServiceConfig.h"
#include "service/ServiceRequest.h"

#include <regex>

namespace {

using namespace servicetest;
using namespace nlw::service;

// Asks the server about logic files in two ways: through the wizard's own client, and with raw
// HTTP requests where the exact bytes matter. Client tests first set the connection, since the
// query helper takes only the fragment, and then compare the returned text. Raw tests build a
// correct request with the client's builder, alter it if needed, and inspect the answer. The two
// meet in the last test: what is a Fault on the wire reads as "No messages" in the client. That is
// how the query table tells refused names from names that are merely not found.
struct QueryCase {
    const char* name;
    const char16_t* appSet;
    const char16_t* app;
    QString fragment;
    const char16_t* expected;
};

void PrintTo(const QueryCase& c, std::ostream* os)
{
    *os << c.name;
}

class AdminQueries : public AdminServerFixture, public ::testing::WithParamInterface<QueryCase> {};

TEST_P(AdminQueries, AnswerFromTheLogicFiles)
{
    const auto& c = GetParam();
    // Must come before the query, because application set and application travel in the connection
    // facts and not in the fragment.
    setConnection(server->baseUrl(), "bob", QString::fromUtf16(c.appSet),
                  QString::fromUtf16(c.app));
    const QString answer = askFileList(c.fragment);
    EXPECT_EQ(answer, QString::fromUtf16(c.expected));
    // Looks for the text kept outside the logic folder, so a leak is caught apart from the
    // comparison above.
    EXPECT_FALSE(answer.contains(QLatin1String(Secret)));
}

// Two kinds of failure are kept apart here. A name that is malformed as a path, with "..", a slash
// or a backslash, gives "No messages". A well-formed name that leads nowhere, or to a link
// pointing outside, gives an empty answer, just as an unknown file does. An options answer has two
// lines, the declaration and its argument list: "*FUNCTION GetRate()" is found although it is
// declared with (Rate, Year), and a routine without arguments gives "()".
INSTANTIATE_TEST_SUITE_P(
    Kinds, AdminQueries,
    ::testing::Values(
        QueryCase{"MainListsTheLogicFiles", u"Finance", u"Forecast", fileListFragment(),
                  u"Drafts.lgc\r\nTrend.lgc"},
        QueryCase{"FileListsItsFunctionsAsDeclared", u"Finance", u"Budget",
                  functionListFragment(QStringLiteral("Totals.lgc")),
                  u"*Function SumAccounts()\r\n*SUB ClearTotals()\r\n*function YearTotal()"},
        QueryCase{"OptionOfAFunctionWithArguments", u"Finance", u"Budget",
                  functionOptionsFragment(QStringLiteral("Rates.lgc"),
                                          QStringLiteral("*FUNCTION GetRate()")),
                  u"*FUNCTION GetRate(Rate, Year)\r\n(Rate, Year)"},
        QueryCase{
            "OptionOfASubWithout", u"Finance", u"Budget",
            functionOptionsFragment(QStringLiteral("Rates.lgc"), QStringLiteral("*SUB Recalc()")),
            u"*SUB Recalc()\r\n()"},
        QueryCase{
            "OptionOfAnUnknownFunction", u"Finance", u"Budget",
            functionOptionsFragment(QStringLiteral("Rates.lgc"), QStringLiteral("*SUB Nope()")),
            u""},
        QueryCase{"CheckGivesOneLinePerFile", u"Finance", u"Forecast", fileCheckFragment(),
                  u"Drafts.lgc: line 6: *ENDSUB closes *FUNCTION Seasonal (line 3)\r\n"
                  u"Trend.lgc: OK"},
        QueryCase{"UnknownApplication", u"Finance", u"Nope", fileListFragment(), u""},
        QueryCase{"UnknownFile", u"Finance", u"Budget",
                  functionListFragment(QStringLiteral("Nope.lgc")), u""},
        QueryCase{"CheckMarkedEntryOfSendXmlTest", u"Finance", u"Budget",
                  functionListFragment(QStringLiteral("* Rates.lgc")), u""},
        // Path safety: names that would lead outside the logic folder.
        QueryCase{"AppSetParent", u"..", u"outside", fileListFragment(), u"No messages"},
        QueryCase{"AppWithSlash", u"Finance", u"../Forecast", fileListFragment(), u"No messages"},
        QueryCase{"FileWithParent", u"Finance", u"Budget",
                  functionListFragment(QStringLiteral("../../../outside/secret.lgc")),
                  u"No messages"},
        QueryCase{"OptionFileWithParent", u"Finance", u"Budget",
                  functionOptionsFragment(QStringLiteral("../Forecast/Trend.lgc"),
                                          QStringLiteral("Growth")),
                  u"No messages"},
        QueryCase{"AbsoluteFile", u"Finance", u"Budget",
                  functionListFragment(QStringLiteral("/etc/passwd")), u"No messages"},
        QueryCase{"BackslashFile", u"Finance", u"Budget",
                  functionListFragment(QStringLiteral("..\\..\\x.lgc")), u"No messages"},
        QueryCase{"FileLinkLeadingOut", u"Finance", u"Budget",
                  functionListFragment(QStringLiteral("Link.lgc")), u""},
        QueryCase{"MainSkipsLinkLeadingOut", u"Finance", u"Budget", fileListFragment(),
                  u"Rates.lgc\r\nTotals.lgc"},
        QueryCase{"AppSetLinkLeadingOut", u"Escape", u"App", fileListFragment(), u""},
        QueryCase{"AppLinkLeadingOut", u"Finance", u"Escaped", fileCheckFragment(), u""}));

// A logic file is read whole into memory: one above the bound is refused unread, and the
// check says why. (Sparse, so that the test writes nothing of its size.)
TEST_F(AdminServerFixture, LogicFileAboveTheBoundIsNotRead)
{
    const fs::path big = root / "logic" / "Finance" / "Forecast" / "Big.lgc";
    // The function is written at the start of the file before it grows, so the same content can
    // prove both that the file is skipped and, later, that it is read.
    write(big, "*FUNCTION Hidden()\n*ENDFUNCTION\n");
    // One byte over the bound: 67,108,864 + 1. Growing a file this way fills the rest with zero
    // bytes.
    fs::resize_file(big, 64 * 1024 * 1024 + 1);
    setConnection(server->baseUrl(), "bob", "Finance", "Forecast");
    // The oversized file gets a line of its own and does not stop the check: the other files of
    // the folder are still reported after it.
    EXPECT_EQ(askFileList(fileCheckFragment()),
              QStringLiteral("Big.lgc: is larger than 64 MiB and was not read\r\n"
                             "Drafts.lgc: line 6: *ENDSUB closes *FUNCTION Seasonal (line 3)\r\n"
                             "Trend.lgc: OK"));
    // Asked for by name, the oversized file gives an empty answer, like a file that does not
    // exist, and not a Fault.
    EXPECT_EQ(askFileList(functionListFragment(QStringLiteral("Big.lgc"))), QString());
    // At the bound it is read.
    fs::resize_file(big, 64 * 1024 * 1024);
    // Exactly 67,108,864 bytes are still accepted, so the bound is inclusive. The zero bytes after
    // the text add nothing to the list.
    EXPECT_EQ(askFileList(functionListFragment(QStringLiteral("Big.lgc"))),
              QStringLiteral("*FUNCTION Hidden()"));
}

TEST_F(AdminServerFixture, ServesConcurrentRequestsAndLogsEachOnce)
{
    constexpr int Threads = 8;
    constexpr int PerThread = 5;
    std::vector<std::thread> threads;
    std::atomic<int> right{0};
    for (int t = 0; t < Threads; ++t) {
        // The thread number is captured by value because the loop goes on changing it while the
        // threads run; the rest is shared by reference and outlives them through the joins below.
        threads.emplace_back([&, t] {
            // Each thread has its own connection facts.
            setConnection(server->baseUrl(), "user" + QString::number(t), "Operations",
                          t % 2 ? "Staffing" : "Inventory");
            // Odd and even threads ask for different applications, so an answer mixed up between
            // two connections shows as a wrong file name.
            const QString expected =
                t % 2 ? QStringLiteral("Headcount.lgc") : QStringLiteral("Stock.lgc");
            // Each comparison adds 1 or 0 to the atomic counter; the total is judged once, on the
            // main thread.
            for (int i = 0; i < PerThread; ++i)
                right += askFileList(fileListFragment()) == expected;
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(right.load(), Threads * PerThread);
    // The log line comes after the answer has gone out; wait for the last ones (bounded).
    auto logged = [this] {
        // The lines are added while requests are being served, so even reading their number needs
        // the lock. It is released on return, which lets the waiting loop sleep without blocking
        // the log.
        std::lock_guard lock(logMutex);
        return logLines.size();
    };
    // At most 500 rounds of 10 ms, about 5 s. The loop ends early once 8 * 5 = 40 lines are there.
    for (int i = 0; i < 500 && logged() < size_t(Threads * PerThread); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::lock_guard lock(logMutex);
    // Equality, not "at least": a request logged twice would bring the count above 40. It is fatal
    // because the loop below assumes the complete log.
    ASSERT_EQ(logLines.size(), size_t(Threads * PerThread));
    const std::regex line(
        R"(POST /NORVO/App/AdminMainService/AdminMainService\.asmx 200 \d+\.\d{3} ms)");
    // The whole line has to match, so two lines run together or any extra text would fail. The
    // time needs exactly three decimals, as in "1.250 ms".
    for (const std::string& l : logLines)
        EXPECT_TRUE(std::regex_match(l, line)) << l;
}

// Raw requests that the server must answer with a SOAP 1.1 Fault and HTTP 500.
struct FaultCase {
    const char* name;
    // Changes the correct body or SOAPAction in place, before the request text is put together.
    std::function<void(std::string& body, std::string& action)> spoil;
    // Part of the fault string. It shows that the request was refused for the intended reason, as
    // all rows share the same status and fault code.
    const char* faultText;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class AdminFaults : public AdminServerFixture, public ::testing::WithParamInterface<FaultCase> {};

// Replaces the first occurrence only. A text that is not found fails the test, since otherwise a
// change in the request format would leave a case sending an unspoiled request. The assertion
// leaves just this helper, so the test itself still runs on.
void replace(std::string& text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

TEST_P(AdminFaults, AnswerWithASoapFaultAndStatus500)
{
    // The server address is left empty because only the body and the headers are used; the fixture
    // sends the bytes itself.
    const auto post = buildServiceRequest(
        QStringLiteral("GETFILELIST"), QStringLiteral("AdminMainService"), fileListFragment(),
        {"", "bob", "Finance", "Budget"}, QStringLiteral("http://tempuri.org"));
    ASSERT_TRUE(post);
    std::string body = post->body.toStdString();
    // The SOAPAction is taken by position, so this depends on the order in which the builder adds
    // its headers.
    std::string action = post->headers[2].second.toStdString();
    GetParam().spoil(body, action);
    // The length is computed after the spoiling. With the old length, a body that was cut or
    // lengthened would fail at the HTTP level and never reach the check under test.
    const std::string answer =
        raw("POST /NORVO/App/AdminMainService/AdminMainService.asmx HTTP/1.1\r\nHost: x\r\n"
            "Content-Type: text/xml; charset=utf-8\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\nSOAPAction: " + action +
            "\r\nConnection: close\r\n\r\n" + body);
    EXPECT_EQ(statusOf(answer), 500) << answer;
    EXPECT_NE(answer.find("Content-Type: text/xml; charset=utf-8"), std::string::npos);
    EXPECT_NE(answer.find("<soap:Fault><faultcode>soap:Client</faultcode><faultstring>"),
              std::string::npos);
    EXPECT_NE(answer.find(GetParam().faultText), std::string::npos) << answer;
}

// Each row breaks one thing and leaves the rest valid, so the expected text also tells which check
// answered. An edit that harms more than its target could be caught by an earlier check and give
// another message.
INSTANTIATE_TEST_SUITE_P(
    Requests, AdminFaults,
    ::testing::Values(
        FaultCase{"NotXml", [](std::string& b, std::string&) { b = b.substr(0, b.size() / 2); },
                  "not well-formed"},
        FaultCase{"WrongSoapAction", [](std::string&, std::string& a) { a = "urn:other"; },
                  "Unknown SOAPAction"},
        FaultCase{"WrongChecksum",
                  [](std::string& b, std::string&) { replace(b, "<CheckSum>", "<CheckSum>0"); },
                  "checksum does not match"},
        FaultCase{"ChecksumOfAnotherUser",
                  [](std::string& b, std::string&) {
                      // The user name sits in XML that is escaped inside the envelope, hence
                      // "&lt;". The checksum is left as computed for bob, which proves that it
                      // covers the user.
                      replace(b, "&lt;SUSER&gt;bob", "&lt;SUSER&gt;eve");
                  },
                  "checksum does not match"},
        FaultCase{"NotSoap11",
                  [](std::string& b, std::string&) {
                      // The new address is the namespace of SOAP 1.2, so the body stays
                      // well-formed and only the envelope version is wrong.
                      replace(b, "http://schemas.xmlsoap.org/soap/envelope/",
                              "http://www.w3.org/2003/05/soap-envelope");
                  },
                  "not a SOAP 1.1 envelope"},
        FaultCase{"OtherServiceNamespace",
                  [](std::string& b, std::string&) {
                      // Only the start of the attribute value is replaced. The element keeps its
                      // name, so the refusal must come from comparing its namespace.
                      replace(b, "<NewQueryMethod xmlns=\"http://tempuri.org",
                              "<NewQueryMethod xmlns=\"http://other.org");
                  },
                  "no NewQueryMethod"},
        FaultCase{"MissingSecurity",
                  [](std::string& b, std::string&) {
                      // Both tags are renamed. Changing one alone would make the XML malformed and
                      // give the "not well-formed" fault instead.
                      replace(b, "<strSecurity>", "<strOther>");
                      replace(b, "</strSecurity>", "</strOther>");
                  },
                  "lacks one of its four parts"},
        FaultCase{
            "UnknownQueryType",
            [](std::string& b, std::string&) { replace(b, ">GetAdminLogicInfo<", ">GetOther<"); },
            "Unknown query type"},
        FaultCase{"BrokenContext",
                  [](std::string& b, std::string&) { replace(b, "<Context>", "<Context"); },
                  "context block"},
        FaultCase{"NoDmMessage",
                  [](std::string& b, std::string&) { replace(b, "DataSet:PARAM", "Other"); },
                  "no DMMessage"}));

// The untouched request is the control: it is answered normally.
TEST_F(AdminServerFixture, IntactRawRequestIsAnswered)
{
    // Built from the same values as the fault cases. If this request failed too, their Faults
    // would say nothing about the edits.
    const auto post = buildServiceRequest(
        QStringLiteral("GETFILELIST"), QStringLiteral("AdminMainService"), fileListFragment(),
        {"", "bob", "Finance", "Budget"}, QStringLiteral("http://tempuri.org"));
    ASSERT_TRUE(post);
    const std::string body = post->body.toStdString();
    // The SOAPAction is in quotes here and bare in the fault cases, where requests still get past
    // the check of the action. Both forms are therefore accepted.
    const std::string answer =
        raw("POST /NORVO/App/AdminMainService/AdminMainService.asmx HTTP/1.1\r\nHost: x\r\n"
            "Content-Length: " +
            std::to_string(body.size()) + "\r\nSOAPAction: \"" +
            post->headers[2].second.toStdString() + "\"\r\nConnection: close\r\n\r\n" + body);
    EXPECT_EQ(statusOf(answer), 200) << answer;
    // On the wire the file names are separated by a bare line feed and the result is escaped XML.
    // Through the client the same list arrives with "\r\n".
    EXPECT_NE(answer.find("<NewQueryMethodResult>&lt;DMResult&gt;&lt;result&gt;Rates.lgc\n"
                          "Totals.lgc&lt;/result&gt;&lt;/DMResult&gt;</NewQueryMethodResult>"),
              std::string::npos)
        << answer;
}

// Requests to the service that cannot be read at the HTTP level: the server library's own
// answer was an empty 400 or 413 (a POST without a length even waited for its read time-out
// first), which no SOAP client can read as a Fault.
struct BadHttpCase {
    const char* name;
    // The complete request as sent, header lines and body included, because several rows need a
    // form that an HTTP client would not produce.
    std::string request;
    int status;
    const char* bodyPart;
};

void PrintTo(const BadHttpCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadHttpRequests : public AdminServerFixture,
                        public ::testing::WithParamInterface<BadHttpCase> {};

TEST_P(BadHttpRequests, AreAnsweredAsTheServiceAnswers)
{
    // Sent as is, without a SOAPAction or checksum: these requests are meant to fail before their
    // content counts.
    const std::string answer = raw(GetParam().request);
    EXPECT_EQ(statusOf(answer), GetParam().status) << answer;
    EXPECT_NE(answer.find(GetParam().bodyPart), std::string::npos) << answer;
}

// Ends after a header line and not with the blank line that closes the headers. A row can thus add
// headers of its own, but must supply that blank line itself.
const std::string ServiceLine =
    "POST /NORVO/App/AdminMainService/AdminMainService.asmx HTTP/1.1\r\n"
    "Host: x\r\nConnection: close\r\n";

// "zz" is no hexadecimal chunk size, so the chunked body cannot be decoded. The long header is
// 20,000 characters with an empty body, so only its length is at issue. A GET is understood but
// not allowed, which is why it gets 405 and an Allow header in place of a Fault.
INSTANTIATE_TEST_SUITE_P(
    Requests, BadHttpRequests,
    ::testing::Values(
        // Neither a length nor a transfer coding: the body is empty.
        BadHttpCase{"PostWithoutBody", ServiceLine + "\r\n", 500,
                    "<soap:Fault><faultcode>soap:Client</faultcode>"},
        BadHttpCase{"BrokenChunkedBody",
                    ServiceLine + "Transfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n0\r\n\r\n", 500,
                    "<soap:Fault><faultcode>soap:Client</faultcode>"},
        BadHttpCase{"HeaderTooLong",
                    ServiceLine + "X-Long: " + std::string(20000, 'a') +
                        "\r\nContent-Length: 0\r\n\r\n",
                    500, "<soap:Fault><faultcode>soap:Client</faultcode>"},
        BadHttpCase{"GetOfTheService",
                    "GET /NORVO/App/AdminMainService/AdminMainService.asmx HTTP/1.1\r\nHost: x\r\n"
                    "Connection: close\r\n\r\n",
                    405, "\r\nAllow: POST\r\n"}));

TEST_F(AdminServerFixture, FaultReadsAsNoMessagesThroughTheClient)
{
    // Kept in a named variable so that the settings last until the query has been sent. The client
    // then builds its request in a namespace the server does not know, the same mismatch as in the
    // OtherServiceNamespace row.
    ScopedSettingsFile settings("ServiceNamespace=http://other.org\n");
    setConnection(server->baseUrl());
    // The client does not pass the fault text on: the caller sees this fixed answer, which differs
    // from the empty string for a name that was not found.
    EXPECT_EQ(askFileList(fileListFragment()), QStringLiteral("No messages"));
}

} // namespace
