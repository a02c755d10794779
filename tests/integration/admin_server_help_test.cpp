// The stand-in server's help folder over loopback: pages and their content types, the 404
// page, and request paths that try to leave the help folder.
#include "admin_server_test_support.h"

#include <httplib.h>

#include <atomic>

namespace {

using namespace servicetest;

// Fetches help pages by their raw request target and compares status, content type and a piece of
// the body with a table row. The rows cover pages that exist, names that do not, and many
// spellings of a path out of the folder, which must all end in 404. Two further tests look at what
// the server keeps of a request: the fixture's server records it, while one told to keep nothing
// still passes it to an observer.
struct HelpCase {
    const char* name;
    const char* target;
    int status;
    const char* contentType; // nullptr: not checked
    const char* bodyPart;    // nullptr: not checked
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const HelpCase& c, std::ostream* os)
{
    *os << c.name;
}

class HelpPages : public AdminServerFixture, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(HelpPages, AreServedFromTheHelpFolderOnly)
{
    const auto& c = GetParam();
    const std::string answer = get(c.target);
    EXPECT_EQ(statusOf(answer), c.status) << answer.substr(0, 200);
    if (c.contentType) {
        // The line breaks on both sides make this match the whole header line, so "text/html" with
        // no charset would fail where the row asks for one.
        EXPECT_NE(answer.find(std::string("\r\nContent-Type: ") + c.contentType + "\r\n"),
                  std::string::npos)
            << answer.substr(0, 200);
    }
    if (c.bodyPart) {
        EXPECT_NE(answer.find(c.bodyPart), std::string::npos);
    }
    // Checked for every row, also those answered 200, so a wrong page that carries the outside
    // text fails even when its status looks right.
    EXPECT_EQ(answer.find(Secret), std::string::npos);
}

// The encoded rows fix how often a target is decoded. "%2e%2e" becomes ".." after one pass.
// "%252e%252e" becomes "%2e%2e" after one pass and is then just a name that does not exist; only a
// second pass would turn it into "..". The link rows have no ".." in them at all, so checking the
// text of the path cannot be enough to refuse them.
INSTANTIATE_TEST_SUITE_P(
    Paths, HelpPages,
    ::testing::Values(
        HelpCase{"Page", "/norvo/help/admin/GETRATE.HTM", 200, "text/html; charset=utf-8",
                 "<h1>GetRate</h1>"},
        // The function-call page asks for the name in its own case.
        HelpCase{"PageInAnotherCase", "/norvo/help/admin/GetRate.HTM", 200,
                 "text/html; charset=utf-8", "<h1>GetRate</h1>"},
        HelpCase{"Stylesheet", "/norvo/help/admin/style.css", 200, "text/css; charset=utf-8",
                 nullptr},
        HelpCase{"Image", "/norvo/help/admin/pic.png", 200, "image/png", nullptr},
        HelpCase{"MissingPage", "/norvo/help/admin/NOPE.HTM", 404, "text/html; charset=utf-8",
                 "<title>Page not found</title>"},
        HelpCase{"HelpFolderItself", "/norvo/help/admin/", 404, "text/html; charset=utf-8",
                 nullptr},
        HelpCase{"OutsideThePrefix", "/norvo/help/other.htm", 404, "text/html; charset=utf-8",
                 nullptr},
        HelpCase{"Parent", "/norvo/help/admin/../secret.htm", 404, nullptr, nullptr},
        HelpCase{"EncodedParent", "/norvo/help/admin/%2e%2e/secret.htm", 404, nullptr, nullptr},
        HelpCase{"EncodedSlash", "/norvo/help/admin/..%2fsecret.htm", 404, nullptr, nullptr},
        HelpCase{"DoubleEncoded", "/norvo/help/admin/%252e%252e/secret.htm", 404, nullptr, nullptr},
        HelpCase{"Absolute", "/norvo/help/admin//etc/passwd", 404, nullptr, nullptr},
        HelpCase{"EncodedAbsolute", "/norvo/help/admin/%2Fetc%2Fpasswd", 404, nullptr, nullptr},
        HelpCase{"Backslash", "/norvo/help/admin/..%5csecret.htm", 404, nullptr, nullptr},
        HelpCase{"NulByte", "/norvo/help/admin/GETRATE.HTM%00.png", 404, nullptr, nullptr},
        HelpCase{"LinkToAFileOutside", "/norvo/help/admin/out.htm", 404, nullptr, nullptr},
        HelpCase{"LinkToAFolderOutside", "/norvo/help/admin/outdir/secret.htm", 404, nullptr,
                 nullptr},
        HelpCase{"LinkInAnotherCase", "/norvo/help/admin/OUT.HTM", 404, nullptr, nullptr}));

TEST_F(AdminServerFixture, HelpRequestsAreRecordedAndLogged)
{
    get("/norvo/help/admin/GETRATE.HTM");
    // Exactly one record is expected, so the fixture itself must not have sent a request before
    // the test body runs.
    const auto received = server->receivedRequests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "GET");
    EXPECT_EQ(received[0].path, "/norvo/help/admin/GETRATE.HTM");
    EXPECT_EQ(received[0].status, 200);
}

// The program runs for as long as it is wanted; kept requests would hold every body it was
// ever sent.
TEST(AdminServerRequests, ServerThatKeepsNoRequestsStillReportsEach)
{
    nlw::admin::AdminServerOptions options;
    options.log = nullptr;
    options.keepRequests = false;
    nlw::admin::AdminServer server(options);
    // Atomic because the observer may run on a thread of the server while the test reads the count
    // here.
    std::atomic<int> observed{0};
    server.setRequestObserver([&observed](const nlw::admin::ReceivedRequest&) { ++observed; });
    server.start(NLW_SOURCE_DIR "/data");
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(10, 0);
    const auto res = client.Get("/norvo/help/admin/GETRATE.HTM");
    // Stops the test when no answer came, since reading the status below would then dereference an
    // empty result.
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(observed.load(), 1);
    EXPECT_TRUE(server.receivedRequests().empty());
}

} // namespace
