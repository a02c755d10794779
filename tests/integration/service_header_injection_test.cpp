// A ServiceNamespace setting with a line break or another control character went out as-is in
// the SOAPAction header, so the settings file could end that header and add its own. Such a
// setting is refused with its key named and nothing is sent; the transport itself refuses a
// header that would break the request, whoever built it.
#include "service_test_support.h"

#include "service/QueryAdminService.h"
#include "service/ServiceConfig.h"
#include "service/Transport.h"

namespace {

using namespace servicetest;

// Checks at two levels that control characters cannot get into a request header. The first table
// writes a namespace into a settings file and runs the full query, so the refusal has to come from
// reading the configuration and reach the caller as the failure text. The second builds a post by
// hand and gives it straight to the transport, with no settings check in between. Both rely on the
// requests recorded by a local server to tell whether anything was sent.
struct NamespaceCase {
    const char* name;
    QByteArray value;
    bool refused;
};

void PrintTo(const NamespaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class NamespaceSetting : public ::testing::TestWithParam<NamespaceCase> {};

TEST_P(NamespaceSetting, WithAControlCharacterIsRefused)
{
    const auto& c = GetParam();
    ScopedSettingsFile settings("ServiceNamespace=" + c.value + "\n");
    RawHttpServer server(RawHttpServer::answer(200, "text/xml", soapAnswer("x")));
    setConnection(server.url());

    const QString problem = nlw::service::ServiceConfig::current().problem;
    const auto result =
        nlw::queryAdminService(QStringLiteral("GETFILELIST"), QStringLiteral("AdminMainService"),
                               QStringLiteral("<UDF>MAIN</UDF>"), connection());
    const QString& answer = result.answer;
    const auto requests = server.requests();
    if (c.refused) {
        EXPECT_TRUE(problem.contains(QLatin1String("ServiceNamespace"))) << problem.toStdString();
        // The check above has shown that the problem text is not empty; contains() with an empty
        // string would be true for whatever failure came back.
        EXPECT_TRUE(result.failure.contains(problem));
        EXPECT_EQ(answer, QString());
        EXPECT_TRUE(requests.empty());
        return;
    }
    EXPECT_EQ(problem, QString());
    EXPECT_EQ(answer, QStringLiteral("x"));
    // Has to stop the test on failure, since the next check indexes the first request.
    ASSERT_EQ(requests.size(), 1u);
    // The line breaks on both sides pin the header as one whole line: the sound value must arrive
    // unchanged, directly followed by the service path.
    EXPECT_NE(requests[0].find("\r\nSOAPAction: " + c.value.toStdString() +
                               "/Norvo.Services.Webservice.AdminMainService/AdminMainService/"
                               "NewQueryMethod\r\n"),
              std::string::npos);
}

// The row with two carriage returns makes a line ending in \r\r\n, so one of them is left in the
// value even if \r\n is taken as the line end. The Nul row passes its length, 16 characters of
// address plus the NUL and the X, because a plain literal would be cut at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Values, NamespaceSetting,
    ::testing::Values(NamespaceCase{"CarriageReturn", "http://a.example\rX-Injected: 1", true},
                      NamespaceCase{"TrailingCarriageReturnBeforeTheLineEnd",
                                    "http://a.example\r\r", true},
                      NamespaceCase{"VerticalTab", "http://a.example\vX", true},
                      NamespaceCase{"Nul", QByteArray("http://a.example\0X", 18), true},
                      NamespaceCase{"Delete", "http://a.example\x7f", true},
                      NamespaceCase{"Sound", "https://admin.example:8443", false}));

struct HeaderCase {
    const char* name;
    QByteArray header;
    QByteArray value;
};

void PrintTo(const HeaderCase& c, std::ostream* os)
{
    *os << c.name;
}

class BrokenHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(BrokenHeader, IsNotSent)
{
    const auto& c = GetParam();
    RawHttpServer server(RawHttpServer::answer(200, "text/xml", soapAnswer("x")));
    nlw::service::HttpPost post;
    post.address = QString::fromStdString(server.url() + "/x");
    // The broken header comes second, after a valid one, so checking just the first entry would
    // not be enough.
    post.headers = {{"Content-Type", "text/xml"}, {c.header, c.value}};
    post.body = "<a/>";
    const auto answer = nlw::service::postRequest(post, {});
    EXPECT_FALSE(answer.ok);
    EXPECT_TRUE(answer.failure.contains(QLatin1String("nothing was sent")));
    EXPECT_TRUE(server.requests().empty());
}

// A lone carriage return or line feed must be refused, not just the pair. The colon row would go
// out as "X: Y: 1", which a server reads as header X with the value "Y: 1".
INSTANTIATE_TEST_SUITE_P(
    Headers, BrokenHeader,
    ::testing::Values(HeaderCase{"LineFeedInValue", "SOAPAction", "a\nX-Injected: 1"},
                      HeaderCase{"CarriageReturnInValue", "SOAPAction", "a\rX-Injected: 1"},
                      HeaderCase{"NulInValue", "SOAPAction", QByteArray("a\0b", 3)},
                      HeaderCase{"LineBreakInName", "X\r\nY", "1"},
                      HeaderCase{"ColonInName", "X: Y", "1"}));

} // namespace
