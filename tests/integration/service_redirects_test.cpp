// A service behind redirects, over real HTTP on loopback: up to five are followed with the POST
// and its body kept, whatever the redirect status; a sixth, or one to another scheme, is a
// failed request ("").
#include "service_test_support.h"

#include "service/QueryAdminService.h"

#include <httplib.h>

namespace {

using namespace servicetest;

const char* const ServicePath = "/NORVO/App/AdminMainService/AdminMainService.asmx";

struct RedirectCase {
    const char* name;
    int status;
    int hops;            // redirects before the answer
    const char* lastHop; // where the last redirect points; empty: the answering path
    const char16_t* expected;
};

void PrintTo(const RedirectCase& c, std::ostream* os)
{
    *os << c.name;
}

// Redirects the service address hop by hop (/hop/1, /hop/2, ...) and answers at the end; records
// the method and body of every request it gets.
class RedirectingServer {
public:
    explicit RedirectingServer(const RedirectCase& c)
    {
        const auto redirect = [this, c](const httplib::Request& req, httplib::Response& res,
                                        int hop) {
            record(req);
            if (hop < c.hops) {
                const bool last = hop + 1 == c.hops;
                res.status = c.status;
                res.set_header("Location", last && *c.lastHop ? std::string(c.lastHop)
                                                              : "/hop/" + std::to_string(hop + 1));
                return;
            }
            res.status = 200;
            res.set_content(soapAnswer("&lt;DMResult&gt;&lt;result&gt;Rates.lgc&lt;/result&gt;"
                                       "&lt;/DMResult&gt;"),
                            "text/xml; charset=utf-8");
        };
        server_.Post(ServicePath, [redirect](const httplib::Request& req, httplib::Response& res) {
            redirect(req, res, 0);
        });
        // A redirect that turned the POST into a GET would land here as well.
        const auto hop = [redirect](const httplib::Request& req, httplib::Response& res) {
            redirect(req, res, std::stoi(req.matches[1].str()));
        };
        server_.Post(R"(/hop/(\d+))", hop);
        server_.Get(R"(/hop/(\d+))", hop);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 5000 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~RedirectingServer()
    {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<std::pair<std::string, std::string>> requests() const
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void record(const httplib::Request& req)
    {
        std::lock_guard lock(mutex_);
        requests_.emplace_back(req.method, req.body);
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> requests_;
};

class ServiceRedirects : public ::testing::TestWithParam<RedirectCase> {};

TEST_P(ServiceRedirects, FollowsUpToFiveToHttpKeepingThePost)
{
    const RedirectCase& c = GetParam();
    RedirectingServer server(c);
    setConnection(server.url());
    const QString answer =
        nlw::QueryAdminService(QStringLiteral("GETFILELIST"), QStringLiteral("AdminMainService"),
                               QStringLiteral("<UDF>MAIN</UDF>"), connection());
    EXPECT_EQ(answer, QString::fromUtf16(c.expected));
    const auto requests = server.requests();
    ASSERT_FALSE(requests.empty());
    for (const auto& [method, body] : requests) {
        EXPECT_EQ(method, "POST");
        EXPECT_EQ(body, requests.front().second);
        EXPECT_NE(body.find("NewQueryMethod"), std::string::npos);
    }
    // No request goes out beyond the fifth redirect.
    EXPECT_LE(requests.size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ServiceRedirects,
    ::testing::Values(RedirectCase{"Moved301", 301, 1, "", u"Rates.lgc"},
                      RedirectCase{"Found302", 302, 2, "", u"Rates.lgc"},
                      RedirectCase{"SeeOther303", 303, 1, "", u"Rates.lgc"},
                      RedirectCase{"Temporary307FiveHops", 307, 5, "", u"Rates.lgc"},
                      RedirectCase{"Permanent308", 308, 1, "", u"Rates.lgc"},
                      RedirectCase{"SixHopsAreTooMany", 307, 6, "", u""},
                      RedirectCase{"ToAnotherScheme", 307, 1, "ftp://127.0.0.1/x", u""},
                      RedirectCase{"ToAFile", 302, 1, "file:///etc/passwd", u""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
