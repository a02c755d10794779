// The answer rules over real HTTP: a table of server answers (plain, chunked, with character
// references and CDATA sections, faults and error pages) and the texts QueryAdminService
// gives for them.
#include "service_test_support.h"

#include "service/QueryAdminService.h"

#include <httplib.h>

namespace {

using namespace servicetest;

// Feeds a table of server answers through a real HTTP round trip and compares the text the query
// call returns with the text in the row. A row goes to a CannedServer, which listens on a free
// loopback port in its own thread; the test then points the shared connection at that port and
// asks for the file list. The server must be up before the request, and it lives until the end of
// the test body. Pairs of rows with the same expected text show that encoding, chunking and status
// leave the result unchanged.
struct ServedAnswer {
    const char* name;
    int status;
    std::string contentType;
    std::string body;
    bool chunked;
    const char16_t* expected;
};

void PrintTo(const ServedAnswer& c, std::ostream* os)
{
    *os << c.name;
}

// Serves one canned answer at the service address, chunked in pieces of 7 bytes if asked.
class CannedServer {
public:
    explicit CannedServer(const ServedAnswer& a)
    {
        // The handler keeps its own copy of the row, as it runs later on a server thread. A POST
        // to a different path would get the library's 404 instead, and the rows that expect text
        // would fail.
        server_.Post("/NORVO/App/AdminMainService/AdminMainService.asmx",
                     [a](const httplib::Request&, httplib::Response& res) {
                         res.status = a.status;
                         if (!a.chunked) {
                             res.set_content(a.body, a.contentType.c_str());
                             return;
                         }
                         // The provider is called after this handler has returned, so it captures
                         // a copy of the body rather than a reference into the handler.
                         const std::string body = a.body;
                         res.set_chunked_content_provider(
                             a.contentType, [body](size_t offset, httplib::DataSink& sink) {
                                 // The offset is the number of body bytes already handed over.
                                 // Once it reaches the size, done() ends the chunked transfer; an
                                 // empty body gets there on the first call.
                                 if (offset >= body.size()) {
                                     sink.done();
                                     return true;
                                 }
                                 // A body of 16 bytes goes out as 7, 7 and 2. The cut ignores the
                                 // content, so it can fall inside a character reference or a CDATA
                                 // marker.
                                 const size_t n = std::min<size_t>(7, body.size() - offset);
                                 return sink.write(body.data() + offset, n);
                             });
                     });
        // Binding comes before the thread starts, so url() has the real port as soon as the
        // constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits for the accept loop, for 5000 sleeps of 1 ms at most.
        for (int i = 0; i < 5000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~CannedServer()
    {
        // stop() makes listen_after_bind return, which lets join() finish. Destroying a thread
        // that is still joinable would terminate the test program.
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

class AnswersOverHttp : public ::testing::TestWithParam<ServedAnswer> {};

TEST_P(AnswersOverHttp, ReadTheSameWhateverTheTransferForm)
{
    const ServedAnswer& a = GetParam();
    CannedServer server(a);
    setConnection(server.url());
    EXPECT_EQ(nlw::QueryAdminService(QStringLiteral("GETFILELIST"),
                                     QStringLiteral("AdminMainService"),
                                     QStringLiteral("<UDF>MAIN</UDF>"), connection()),
              QString::fromUtf16(a.expected));
}

// The inner document is escaped once, so it travels as plain text of the SOAP result element and
// becomes XML again after the outer parse. Its bare line feed is expected back as a carriage
// return and line feed.
const std::string TwoLines = "&lt;DMResult&gt;&lt;result&gt;Rates.lgc\nTotals.lgc&lt;/result&gt;"
                             "&lt;/DMResult&gt;";
const std::string Xml = "text/xml; charset=utf-8";

// The second CDATA row splits the inner document between two sections, so it can be parsed only
// after they are joined. A fault is well-formed XML without a result and gives "No messages",
// while the HTML page, with br and h1 left open, gives empty text. Result text that is not XML
// comes back as it is, apart from its line ends.
INSTANTIATE_TEST_SUITE_P(
    Table, AnswersOverHttp,
    ::testing::Values(
        ServedAnswer{"Plain", 200, Xml, soapAnswer(TwoLines), false, u"Rates.lgc\r\nTotals.lgc"},
        ServedAnswer{"Chunked", 200, Xml, soapAnswer(TwoLines), true, u"Rates.lgc\r\nTotals.lgc"},
        ServedAnswer{"CharacterReferences", 200, Xml,
                     soapAnswer("&#x3C;DMResult&#62;&#60;result&#62;Rates.lgc&#10;Totals.lgc"
                                "&#60;/result&#62;&#60;/DMResult&#62;"),
                     true, u"Rates.lgc\r\nTotals.lgc"},
        ServedAnswer{"CdataSection", 200, Xml,
                     soapAnswer("<![CDATA[<DMResult><result>Rates.lgc\nTotals.lgc</result>"
                                "</DMResult>]]>"),
                     false, u"Rates.lgc\r\nTotals.lgc"},
        ServedAnswer{"CdataSectionsChunked", 200, Xml,
                     soapAnswer("<![CDATA[<DMResult><result>Rates.lgc\n]]><![CDATA[Totals.lgc"
                                "</result></DMResult>]]>"),
                     true, u"Rates.lgc\r\nTotals.lgc"},
        ServedAnswer{"StatusIsNotExamined", 500, Xml, soapAnswer(TwoLines), false,
                     u"Rates.lgc\r\nTotals.lgc"},
        ServedAnswer{"SoapFault", 500, Xml,
                     "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                     "<soap:Body><soap:Fault><faultcode>soap:Server</faultcode><faultstring>x"
                     "</faultstring></soap:Fault></soap:Body></soap:Envelope>",
                     false, u"No messages"},
        ServedAnswer{"HtmlErrorPage", 500, "text/html",
                     "<html><head><title>Server Error</title></head><body><h1>500<br>"
                     "Internal error</body></html>",
                     false, u""},
        ServedAnswer{"NotXml", 200, "text/plain", "Rates.lgc\nTotals.lgc", false, u""},
        ServedAnswer{"EmptyBody", 200, Xml, "", false, u""},
        ServedAnswer{"EmptyResult", 200, Xml, soapAnswer(""), true, u""},
        ServedAnswer{"ResultTextNotXml", 200, Xml, soapAnswer("plain\ntext"), false,
                     u"plain\r\ntext"}));

} // namespace
