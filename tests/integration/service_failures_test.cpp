// Requests that fail: nobody listening, a server that never answers (bounded by the
// time-out setting), answers above the cap, refused addresses and unverifiable TLS, failing
// components. Each gives the answer text as built so far: "".
#include "service_test_support.h"

#include "host/ComponentRegistry.h"
#include "service/ClientComponents.h"
#include "service/QueryAdminService.h"
#include "service/ServiceConfig.h"

#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <QTemporaryDir>

namespace {

using namespace servicetest;
using Clock = std::chrono::steady_clock;

// A port that was free a moment ago; bound but never listened on, so nothing accepts there.
int unusedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A self-signed certificate for 127.0.0.1 and its key, as PEM files in dir.
void writeSelfSignedCertificate(const QString& dir)
{
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
    X509_add_ext(cert, san, -1);
    X509_EXTENSION_free(san);
    X509_sign(cert, key, EVP_sha256());
    FILE* c = std::fopen((dir + "/cert.pem").toLocal8Bit().constData(), "w");
    PEM_write_X509(c, cert);
    std::fclose(c);
    FILE* k = std::fopen((dir + "/key.pem").toLocal8Bit().constData(), "w");
    PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(k);
    X509_free(cert);
    EVP_PKEY_free(key);
}

TEST(ServiceFailure, NoServerListeningGivesEmptyText)
{
    setConnection("http://127.0.0.1:" + std::to_string(unusedPort()));
    EXPECT_EQ(askFileList(), QString());
}

// Without a time-out the call waited as long as the peer held the connection open.
TEST(ServiceFailure, SilentServerIsCutOffByTheTotalTimeOutSetting)
{
    ScopedSettingsFile settings("TotalTimeoutSeconds=1\nConnectTimeoutSeconds=1\n");
    RawHttpServer silent("", /*silent=*/true);
    setConnection(silent.url());
    const auto start = Clock::now();
    EXPECT_EQ(askFileList(), QString());
    // The default of 60 s would still be waiting; the setting of 1 s took effect.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(silent.requests().size(), 1u);
}

// A peer that keeps sending a byte now and then never lets a time-out between reads expire;
// only the total time-out ends the call.
TEST(ServiceFailure, TricklingServerIsCutOffByTheTotalTimeOutSetting)
{
    ScopedSettingsFile settings("TotalTimeoutSeconds=1\nConnectTimeoutSeconds=1\n");
    RawHttpServer trickling("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n"
                            "Content-Length: 100000000\r\n\r\n<r>",
                            false, std::chrono::milliseconds(20));
    setConnection(trickling.url());
    EXPECT_EQ(askFileList(), QString());
    EXPECT_EQ(trickling.requests().size(), 1u);
}

struct CapCase {
    const char* name;
    std::int64_t cap;
    bool readable;
};

void PrintTo(const CapCase& c, std::ostream* os)
{
    *os << c.name;
}

class AnswerCap : public ::testing::TestWithParam<CapCase> {};

TEST_P(AnswerCap, AnswerAboveTheCapCountsAsAFailedRead)
{
    const std::string body =
        soapAnswer("&lt;result&gt;" + std::string(4000, 'x') + "&lt;/result&gt;");
    RawHttpServer server(RawHttpServer::answer(200, "text/xml", body));
    const std::int64_t size = std::int64_t(body.size());
    nlw::service::ScopedAnswerCap cap(size + GetParam().cap);
    setConnection(server.url());
    EXPECT_EQ(askFileList(), GetParam().readable ? QString(4000, QLatin1Char('x')) : QString());
}

INSTANTIATE_TEST_SUITE_P(Boundary, AnswerCap,
                         ::testing::Values(CapCase{"AtTheCap", 0, true},
                                           CapCase{"OneByteAbove", -1, false},
                                           CapCase{"FarAbove", -3000, false}));

TEST(ServiceFailure, ChunkedAnswerAboveTheCapIsCutOff)
{
    std::string chunked = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n"
                          "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    const std::string body =
        soapAnswer("&lt;result&gt;" + std::string(5000, 'y') + "&lt;/result&gt;");
    for (size_t at = 0; at < body.size(); at += 100) {
        const std::string piece = body.substr(at, 100);
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
        chunked += size + piece + "\r\n";
    }
    chunked += "0\r\n\r\n";
    RawHttpServer server(chunked);
    setConnection(server.url());
    {
        nlw::service::ScopedAnswerCap cap(1024);
        EXPECT_EQ(askFileList(), QString());
    }
    EXPECT_EQ(askFileList(), QString(5000, QLatin1Char('y')));
}

// The body is small, but its nested result elements repeat the text inside them: the joined
// answer text is held to the same cap as the body.
TEST(ServiceFailure, NestedAnswerTextAboveTheCapIsAFailedRead)
{
    std::string nested = std::string(4000, 'x');
    for (int i = 0; i < 20; ++i)
        nested = "<NewQueryMethodResult>" + nested + "</NewQueryMethodResult>";
    const std::string body = "<r>" + nested + "</r>";
    RawHttpServer server(RawHttpServer::answer(200, "text/xml", body));
    setConnection(server.url());
    nlw::service::ScopedAnswerCap cap(std::int64_t(body.size()) + 1000);
    EXPECT_EQ(askFileList(), QString());
}

// 64 MiB of empty elements, within the answer cap, made a tree of more than a gigabyte inside
// the host's process. Such an answer is refused before its tree is built (the memory it takes
// is measured by bench_service).
TEST(ServiceFailure, AnswerOfEmptyElementsUpToTheCapIsRefused)
{
    const std::int64_t cap = nlw::service::ServiceConfig::DefaultAnswerCapBytes;
    std::string body = "<x>";
    body.reserve(size_t(cap));
    while (std::int64_t(body.size()) + 8 <= cap)
        body += "<a/>";
    body += "</x>";
    RawHttpServer server(RawHttpServer::answer(200, "text/xml", body));
    setConnection(server.url());
    const auto result = askFileListResult();
    EXPECT_EQ(result.answer, QString());
    EXPECT_TRUE(result.failure.contains(QLatin1String("XML nodes")));
    EXPECT_EQ(server.requests().size(), 1u);
}

struct AddressCase {
    const char* name;
    std::string serverUrl;
};

void PrintTo(const AddressCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(RefusedAddress, GivesEmptyText)
{
    setConnection(GetParam().serverUrl);
    EXPECT_EQ(askFileList(), QString());
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedAddress,
                         ::testing::Values(AddressCase{"EmptyServerUrl", ""},
                                           AddressCase{"FileScheme", "file:///etc"},
                                           AddressCase{"NotAUrl", "not a url"},
                                           AddressCase{"LineBreak", "http://127.0.0.1\r\nX:"}));

// The certificate is valid for the address but signed by nobody the system trusts: a
// client that skipped verification would read the answer.
TEST(ServiceFailure, HttpsServerWithUntrustedCertificateIsRefused)
{
    QTemporaryDir dir;
    writeSelfSignedCertificate(dir.path());
    httplib::SSLServer server((dir.path() + "/cert.pem").toLocal8Bit().constData(),
                              (dir.path() + "/key.pem").toLocal8Bit().constData());
    ASSERT_TRUE(server.is_valid());
    std::atomic<int> served{0};
    server.Post("/NORVO/App/AdminMainService/AdminMainService.asmx",
                [&served](const httplib::Request&, httplib::Response& res) {
                    ++served;
                    res.set_content(soapAnswer("x"), "text/xml");
                });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&server] { server.listen_after_bind(); });
    for (int i = 0; i < 5000 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    setConnection("https://127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(askFileList(), QString());
    EXPECT_EQ(served.load(), 0);
    server.stop();
    thread.join();
}

TEST(ServiceFailure, FailingComponentSendsNothing)
{
    RawHttpServer server(RawHttpServer::answer(200, "text/xml", soapAnswer("x")));
    setConnection(server.url());
    nlw::host::ScopedComponentOverride failing(QLatin1String(nlw::service::ClientUtilityProgId),
                                               []() -> std::shared_ptr<nlw::host::Component> {
                                                   throw nlw::host::ComponentError(
                                                       QStringLiteral("not registered"));
                                               });
    EXPECT_EQ(askFileList(), QString());
    // A request that went out would have been recorded before its answer was sent.
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
