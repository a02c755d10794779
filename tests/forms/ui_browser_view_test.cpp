// The browser view against a real HTTP server on loopback: what it shows, what it reports, and
// that an error page or a superseded navigation can never pass for the requested page.
#include "ui/BrowserView.h"

#include "QtMessages.h"
#include "TempFiles.h"

#include <httplib.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

using nlw::testing::writeFile;
using nlw::ui::BrowserView;

namespace {

// Longer than the 8 seconds for which the slowest handlers hold an answer back.
constexpr int kWaitMs = 10000;

// Makes a plain one-colour PNG. The tests recognise a picture by its size, so each caller asks for
// a size of its own.
QByteArray pngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name whose ending could tell it.
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds a page with a link at its top to the given target and, below the filler, the "bottom"
// anchor with a link back to the top and one to another page.
QString longPage(const QString& anchorTarget)
{
    QString html = QStringLiteral("<html><body><a name=\"top\"></a>"
                                  "<p><a href=\"%1\">jump</a></p>")
                       .arg(anchorTarget);
    // 200 paragraphs are far taller than the view's 300 pixels, so there is always something to
    // scroll.
    for (int i = 0; i < 200; ++i)
        html += QStringLiteral("<p>filler line %1</p>").arg(i);
    html += QStringLiteral("<p><a name=\"bottom\"></a>Bottom text</p>"
                           "<p><a href=\"#top\">back up</a> <a href=\"other.htm\">other</a></p>");
    return html + QStringLiteral("</body></html>");
}

// The colour of the first character of the first block whose text contains `text`.
QColor colourOf(const QTextDocument* document, const QString& text)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (!block.text().contains(text))
            continue;
        QTextCursor cursor(block);
        // charFormat() describes the character before the cursor, so the cursor has to step over
        // the first character to report its colour.
        cursor.movePosition(QTextCursor::NextCharacter);
        return cursor.charFormat().foreground().color();
    }
    // An invalid colour equals no real one, so text that is missing fails a comparison with the
    // expected colour.
    return {};
}

// Clicks the link whose text is `linkText`, as a user would.
void clickLink(BrowserView& view, const QString& linkText)
{
    // Finds the first occurrence in the document, so the link text must not appear earlier on the
    // page as plain text.
    const QTextCursor found = view.document()->find(linkText);
    ASSERT_FALSE(found.isNull()) << linkText.toStdString();
    QTextCursor inside(view.document());
    // One character into the link, so that the click lands inside it and not on its edge.
    inside.setPosition(found.selectionStart() + 1);
    view.setTextCursor(inside);
    // Must come before the rectangle is taken: cursorRect() is in viewport coordinates, which
    // change when the view scrolls.
    view.ensureCursorVisible();
    const QPoint at = view.cursorRect(inside).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
}

// Runs a real HTTP server on a thread of its own and the view on the test's thread. Handlers run
// on the server's side, so what they share with a test is guarded by mutex_ or atomic. Each test
// gets a new server on a new port, with its counts at zero.
class BrowserViewTest : public ::testing::Test {
protected:
    // The routes and the counting hook are set before the server listens, and the view is shown
    // only once the server is known to run.
    void SetUp() override
    {
        server_.Get("/norvo/help/admin/GETRATE.HTM", [](const auto&, auto& res) {
            res.set_content("<html><body><p>Rate of the day</p></body></html>", "text/html");
        });
        server_.Get("/old.htm", [](const auto&, auto& res) {
            res.set_redirect("/new/PAGE2.HTM"); // relative: resolved against the request
        });
        server_.Get("/new/PAGE2.HTM", [](const auto&, auto& res) {
            res.set_content("<p>Second page</p>", "text/html");
        });
        // Sends a readable HTML body with the 404, so that a view which simply showed every body
        // would be caught.
        server_.Get("/missing.htm", [](const auto&, auto& res) {
            res.status = 404;
            res.set_content("<html><body><h1>Server says missing</h1></body></html>", "text/html");
        });
        server_.Get("/broken.htm", [](const auto&, auto& res) {
            res.status = 500;
            res.set_content("<h1>Server exploded</h1>", "text/html");
        });
        // Held for up to 8 seconds, far beyond the 300 ms transfer timeout the tests set, so the
        // timeout comes first.
        server_.Get("/hang.htm", [this](const auto&, auto& res) {
            waitForRelease(std::chrono::seconds(8));
            res.set_content("<p>late</p>", "text/html");
        });
        // Answers after 800 ms: late enough to be overtaken, yet soon enough that the answer still
        // arrives while the test is watching.
        server_.Get("/slow.htm", [this](const auto&, auto& res) {
            waitForRelease(std::chrono::milliseconds(800));
            res.set_content("<p>slow page</p>", "text/html");
        });
        server_.Get("/fast.htm", [](const auto&, auto& res) {
            res.set_content("<p>fast page</p>", "text/html");
        });
        // Puts the "link" parameter into the head as it is, so each test chooses how the
        // stylesheet link is spelled.
        server_.Get("/styled.htm", [](const auto& req, auto& res) {
            const std::string link = req.get_param_value("link");
            res.set_content("<html><head>" + link +
                                "</head><body><p class=\"x\">Red text</p>"
                                "<p>Plain text</p></body></html>",
                            "text/html");
        });
        // The page itself is sent at once and only its stylesheet hangs, which separates a wait
        // for the page from a wait for what it links.
        server_.Get("/stuck.htm", [](const auto&, auto& res) {
            res.set_content("<html><head><link rel=\"stylesheet\" href=\"hang.css\"></head>"
                            "<body><p>stuck page</p></body></html>",
                            "text/html");
        });
        server_.Get("/hang.css", [this](const auto&, auto& res) {
            waitForRelease(std::chrono::seconds(8));
            res.set_content(".x { color: #ff0000; }", "text/css");
        });
        server_.Get("/style.css", [](const auto&, auto& res) {
            res.set_content(".x { color: #ff0000; }", "text/css");
        });
        // Leads into another folder, so that the relative "pic.png" exists under /img/ but not
        // next to the address first asked for.
        server_.Get("/start", [](const auto&, auto& res) { res.set_redirect("/img/page.htm"); });
        server_.Get("/img/page.htm", [](const auto&, auto& res) {
            res.set_content("<p>Picture: <img src=\"pic.png\"></p>", "text/html");
        });
        server_.Get("/img/pic.png", [this](const auto&, auto& res) {
            ++imageHits_;
            const QByteArray png = pngOf(17, 9);
            res.set_content(png.toStdString(), "image/png");
        });
        server_.Get("/long.htm", [](const auto&, auto& res) {
            res.set_content(longPage(QStringLiteral("#bottom")).toStdString(), "text/html");
        });
        server_.Get("/other.htm", [](const auto&, auto& res) {
            res.set_content("<p>Other page</p>", "text/html");
        });
        // 9 MiB with status 200: the request succeeds, and the size alone makes the view refuse
        // the page.
        server_.Get("/huge.htm", [](const auto&, auto& res) {
            res.set_content(std::string(9 * 1024 * 1024, 'a'), "text/html");
        });
        server_.Get("/garbage.htm", [](const auto&, auto& res) {
            std::string bytes;
            // A fixed seed gives the same bytes on each run, so a failure can be repeated.
            unsigned seed = 12345;
            for (int i = 0; i < 200000; ++i) {
                seed = seed * 1103515245u + 12345u;
                // Takes bits 16 to 23, because the lowest bits of such a generator repeat after
                // very few steps.
                bytes.push_back(static_cast<char>(seed >> 16));
            }
            // Adds an image address that is not valid UTF-8, a malformed stylesheet address and a
            // table that is never closed.
            bytes += "<img src=\"\xff\xfe\"><link rel=stylesheet href=\"<<>>\"><table><tr><td>";
            res.set_content(bytes, "text/html");
        });
        server_.Get("/dir/",
                    [](const auto&, auto& res) { res.set_content("<p>Index</p>", "text/html"); });
        // Registered with a plain blank, since the server decodes %20 in the path before it looks
        // for the route.
        server_.Get("/a/My Page.htm",
                    [](const auto&, auto& res) { res.set_content("<p>Spaced</p>", "text/html"); });
        server_.Get("/encoded", [](const auto& req, auto& res) {
            // "Ärger €" in windows-1252
            const std::string body = req.get_param_value("meta") + "<p>\xC4rger \x80</p>";
            // The content type comes from the query, so a test decides whether the header names a
            // charset.
            res.set_content(body, req.get_param_value("type"));
        });
        server_.Get("/points-at-file.htm", [](const auto& req, auto& res) {
            res.set_content("<p>Remote <img src=\"" + req.get_param_value("src") + "\"></p>",
                            "text/html");
        });
        server_.Get("/utf8.htm", [](const auto&, auto& res) {
            res.set_content("<p>\xC3\x84rger \xE2\x82\xAC</p>", "text/html");
        });

        // Counted before the answer goes out, so a count is complete once the view has it.
        server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
            std::lock_guard lock(mutex_);
            // The path has no query in it, so /styled.htm is counted under one key whatever "link"
            // it is asked with.
            ++fetches_[req.path];
            // Lets the request go on to its route; the hook only counts.
            return httplib::Server::HandlerResponse::Unhandled;
        });

        // Takes whatever port is free, so test runs side by side do not get in each other's way.
        port_ = server_.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        // listen_after_bind() does not return until the server is stopped, hence the separate
        // thread.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits at most 200 times 10 ms, that is 2 seconds, for the thread to get going.
        for (int i = 0; i < 200 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(server_.is_running());
        view_.resize(400, 300);
        view_.show();
    }

    // The order matters: waiting handlers are released first, then the view closes its
    // connections, then the server stops, and only then can its thread be joined without a long
    // wait.
    void TearDown() override
    {
        {
            // The lock ends with the inner block, so a woken handler does not run straight into a
            // held mutex.
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        released_cv_.notify_all();
        owned_.reset(); // closes the kept-alive connections, so the server stops at once
        server_.stop();
        thread_.join();
    }

    // Handlers that keep the client waiting end early when the test finishes.
    template <class Duration> void waitForRelease(Duration duration)
    {
        std::unique_lock lock(mutex_);
        // The condition covers a release that came before the wait as well as a wake-up without
        // cause; otherwise the wait ends when the time is up.
        released_cv_.wait_for(lock, duration, [this] { return released_; });
    }

    QString url(const QString& path) const
    {
        // The path is filled in last, so a percent escape in it, such as the %20 in
        // "/a/My%20Page.htm", is not taken for a place marker by a later arg().
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
    }

    // Navigates and waits for the one document-complete; returns (address, name).
    std::pair<QString, QString> load(const QString& address)
    {
        // Made before navigate(), so no report can be missed.
        QSignalSpy spy(&view_, &BrowserView::documentComplete);
        view_.navigate(address);
        // wait() returns true only for a signal that comes while it waits, so this relies on
        // navigate() reporting later from the event loop, even for an address that fails at once.
        // On failure the caller gets two empty strings and the test goes on.
        if (!spy.wait(kWaitMs) || spy.size() != 1) {
            ADD_FAILURE() << "no document-complete for " << address.toStdString();
            return {};
        }
        return {spy.at(0).at(0).toString(), spy.at(0).at(1).toString()};
    }

    // How often the server answered a path.
    int fetches(const std::string& path)
    {
        std::lock_guard lock(mutex_);
        // A path that was never asked for gives 0, because the lookup adds an entry that starts at
        // zero.
        return fetches_[path];
    }

    // The address of a port that nothing listens on.
    static QString deadServer()
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost))
            return {};
        // Read before close(), as a server that no longer listens has no port to report.
        const quint16 port = probe.serverPort();
        probe.close();
        return QStringLiteral("http://127.0.0.1:%1").arg(port);
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Guards fetches_ and released_, which the server's handlers and the test both use.
    std::mutex mutex_;
    std::map<std::string, int> fetches_;
    std::condition_variable released_cv_;
    bool released_ = false;
    // Counted up in a handler and read by the test, without the mutex.
    std::atomic<int> imageHits_{0};
    // Held by pointer so that TearDown can destroy the view before it stops the server.
    std::unique_ptr<BrowserView> owned_ = std::make_unique<BrowserView>();
    // Bound to the view behind owned_, so it has to be declared after it and is no longer valid
    // once TearDown has reset owned_.
    BrowserView& view_ = *owned_;
};

TEST_F(BrowserViewTest, ShowsPageAndReportsAddressAndFileName)
{
    const QString address = url(QStringLiteral("/norvo/help/admin/GETRATE.HTM"));
    const auto [loaded, name] = load(address);
    EXPECT_EQ(loaded, address);
    EXPECT_EQ(name, QStringLiteral("GETRATE.HTM"));
    EXPECT_EQ(view_.documentName(), name);
    EXPECT_EQ(view_.requestedAddress(), address);
    // Without a redirect the requested, the reported and the final address are all the same.
    EXPECT_EQ(view_.finalUrl(), QUrl(address));
    EXPECT_EQ(view_.httpStatus(), 200);
    EXPECT_TRUE(view_.toPlainText().contains(QStringLiteral("Rate of the day")));
}

TEST_F(BrowserViewTest, RedirectReportsFinalUrlAndItsName)
{
    const auto [loaded, name] = load(url(QStringLiteral("/old.htm")));
    EXPECT_EQ(loaded, url(QStringLiteral("/new/PAGE2.HTM")));
    EXPECT_EQ(name, QStringLiteral("PAGE2.HTM"));
    EXPECT_EQ(view_.finalUrl(), QUrl(url(QStringLiteral("/new/PAGE2.HTM"))));
    // The address asked for is kept as it was, while the final URL and the reported one follow the
    // redirect.
    EXPECT_EQ(view_.requestedAddress(), url(QStringLiteral("/old.htm")));
    EXPECT_TRUE(view_.toPlainText().contains(QStringLiteral("Second page")));
}

// A served name always occurs in the reported address, whatever its spelling; a folder address
// has an empty name, which the fallback rule counts as occurring.
TEST_F(BrowserViewTest, DocumentNameOccursInReportedAddress)
{
    struct Case {
        const char* path;
        const char* name;
        const char* text;
    };
    // The second row is asked for with %20 but named with a blank, so the address must be reported
    // decoded for the name to occur in it. In the third the query and the anchor are no part of
    // the name.
    const Case cases[] = {
        {"/dir/", "", "Index"},
        {"/a/My%20Page.htm", "My Page.htm", "Spaced"},
        {"/norvo/help/admin/GETRATE.HTM?x=1#nowhere", "GETRATE.HTM", "Rate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto [loaded, name] = load(url(QString::fromLatin1(c.path)));
        EXPECT_EQ(name, QString::fromUtf8(c.name));
        // Compared in capitals, as the fallback rule does. An empty name occurs in any text, so
        // the folder row passes too.
        EXPECT_TRUE(loaded.toUpper().contains(name.toUpper())) << loaded.toStdString();
        EXPECT_TRUE(view_.toPlainText().contains(QString::fromLatin1(c.text)));
    }
}

// Our own page replaces whatever went wrong; its name never matches the requested address, so
// the fallback rule of the description panes replaces it.
struct FailureCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* label;
    const char* address;
    // The status of the server's answer, or 0 when there was no HTTP answer at all.
    int status;
    const char* serverText; // must not be shown
};

// GoogleTest calls this to print a parameter; without it the messages would show the raw bytes of
// the struct.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.label;
}

class BrowserViewFailureTest : public BrowserViewTest,
                               public ::testing::WithParamInterface<FailureCase> {};

TEST_P(BrowserViewFailureTest, ShowsOwnPageWithNonMatchingName)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 deadPort = probe.serverPort();
    probe.close(); // nothing listens there any more

    const QString dead = QStringLiteral("http://127.0.0.1:%1").arg(deadPort);
    // url() with an empty path gives the bare server address. An address without a placeholder
    // goes through unchanged.
    const QString address = QString::fromLatin1(GetParam().address)
                                .replace(QStringLiteral("{server}"), url(QString()))
                                .replace(QStringLiteral("{dead}"), dead);
    const auto [loaded, name] = load(address);
    // The address reported is the one asked for, not that of our own page; only the name tells
    // that something went wrong.
    EXPECT_EQ(loaded, address);
    // An empty name would count as occurring in any address, and the fallback rule would then take
    // the failure for the requested page.
    EXPECT_FALSE(name.isEmpty());
    EXPECT_FALSE(address.toUpper().contains(name.toUpper())) << name.toStdString();
    EXPECT_TRUE(name.endsWith(QStringLiteral(".htm")));
    EXPECT_EQ(view_.httpStatus(), GetParam().status);
    const QString shown = view_.toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("This page cannot be shown")));
    if (GetParam().serverText) {
        EXPECT_FALSE(shown.contains(QString::fromLatin1(GetParam().serverText)));
    }
}

// In the addresses, "{server}" stands for the test server and "{dead}" for a port where nothing
// listens.
INSTANTIATE_TEST_SUITE_P(
    Failures, BrowserViewFailureTest,
    ::testing::Values(
        FailureCase{"NotFoundWithHtmlBody", "{server}/missing.htm", 404, "Server says missing"},
        FailureCase{"ServerError", "{server}/broken.htm", 500, "Server exploded"},
        FailureCase{"NothingListening", "{dead}/x.htm", 0, nullptr},
        FailureCase{"EmptyAddress", "", 0, nullptr},
        FailureCase{"UnsupportedScheme", "ftp://127.0.0.1/a.htm", 0, nullptr},
        FailureCase{"NotAnAddress", "::not an address::", 0, nullptr},
        FailureCase{"PageTooLarge", "{server}/huge.htm", 200, nullptr},
        // An address that happens to contain our page's own name still does not match it.
        FailureCase{"AddressContainingOwnPageName", "{dead}/NLW_UNREACHABLE.HTM", 0, nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(BrowserViewTest, TransferTimeoutShowsOwnPage)
{
    // Set before the navigation, so that it already applies to this request.
    view_.setTransferTimeout(300);
    const QString address = url(QStringLiteral("/hang.htm"));
    const auto [loaded, name] = load(address);
    EXPECT_EQ(loaded, address);
    EXPECT_FALSE(address.toUpper().contains(name.toUpper()));
    EXPECT_EQ(name, QStringLiteral("nlw_timeout.htm"));
    // "late" is the text the handler would send in the end, so it must not have got through.
    EXPECT_FALSE(view_.toPlainText().contains(QStringLiteral("late")));
}

// The older navigation is still waiting either for its page or for the page's stylesheet.
TEST_F(BrowserViewTest, NewerNavigationWinsOverSlowerOlderOne)
{
    for (const char* older : {"/slow.htm", "/stuck.htm"}) {
        SCOPED_TRACE(older);
        QSignalSpy spy(&view_, &BrowserView::documentComplete);
        view_.navigate(url(QString::fromLatin1(older)));
        // Gives the older navigation time to reach the server, and /stuck.htm time to arrive and
        // start waiting for its stylesheet.
        QTest::qWait(100);
        view_.navigate(url(QStringLiteral("/fast.htm")));
        ASSERT_TRUE(spy.wait(kWaitMs));
        // Well past the slow page's answer: it must never be reported or shown.
        QTest::qWait(1500);
        // wait() came back at the first report. Counting only after the extra 1500 ms also catches
        // a late second one, as /slow.htm answers after 800 ms.
        ASSERT_EQ(spy.size(), 1);
        EXPECT_EQ(spy.at(0).at(0).toString(), url(QStringLiteral("/fast.htm")));
        EXPECT_EQ(spy.at(0).at(1).toString(), QStringLiteral("fast.htm"));
        EXPECT_TRUE(view_.toPlainText().contains(QStringLiteral("fast page")));
        EXPECT_FALSE(view_.toPlainText().contains(QStringLiteral("slow page")));
        EXPECT_FALSE(view_.toPlainText().contains(QStringLiteral("stuck page")));
    }
}

TEST_F(BrowserViewTest, StylesheetThatNeverArrivesDoesNotHoldThePageBack)
{
    // The limit holds for the stylesheet too: it is given up after 300 ms, while its handler would
    // keep it for up to 8 seconds.
    view_.setTransferTimeout(300);
    const auto [loaded, name] = load(url(QStringLiteral("/stuck.htm")));
    EXPECT_EQ(name, QStringLiteral("stuck.htm"));
    // Still the status of the page itself, whatever became of its stylesheet.
    EXPECT_EQ(view_.httpStatus(), 200);
    EXPECT_TRUE(view_.toPlainText().contains(QStringLiteral("stuck page")));
}

// Regression: the picker's load asks for its first description pages twice, and the page and
// its stylesheet went over the network twice each.
TEST_F(BrowserViewTest, APageAskedForAgainWhileLoadingOrShownIsFetchedOnce)
{
    const QString styled =
        url(QStringLiteral("/styled.htm?link=%3Clink%20rel%3Dstylesheet%20href%3Dstyle.css%3E"));
    QSignalSpy spy(&view_, &BrowserView::documentComplete);
    // The event loop does not run between these two calls, so the second one surely finds the
    // first still loading.
    view_.navigate(styled);
    view_.navigate(styled);
    ASSERT_TRUE(spy.wait(kWaitMs));
    QTest::qWait(300);
    EXPECT_EQ(spy.size(), 1); // asked for while loading: the one load reports
    view_.navigate(styled);   // asked for while shown: reported again from what is shown
    ASSERT_TRUE(spy.wait(kWaitMs));
    ASSERT_EQ(spy.size(), 2);
    // Compared as URLs, because the reported text may spell the escapes in the query differently.
    EXPECT_EQ(QUrl(spy.at(1).at(0).toString()), QUrl(styled));
    EXPECT_EQ(spy.at(1).at(1).toString(), QStringLiteral("styled.htm"));
    EXPECT_EQ(colourOf(view_.document(), QStringLiteral("Red text")), QColor(0xff, 0, 0));
    // Three navigations in all, but one fetch each for the page and its stylesheet.
    EXPECT_EQ(fetches("/styled.htm"), 1);
    EXPECT_EQ(fetches("/style.css"), 1);

    // Our own page in place of the server's is no page of the address: asking again retries.
    for (int i = 1; i <= 2; ++i) {
        const auto [loaded, name] = load(url(QStringLiteral("/missing.htm")));
        EXPECT_EQ(name, QStringLiteral("nlw_http_404.htm"));
        // The first load makes one fetch and the second makes two: a failed page is fetched anew
        // each time.
        EXPECT_EQ(fetches("/missing.htm"), i);
    }
}

// Regression: a load given up after its failure had left the network thread, while the view's
// thread was busy (a wait for the admin server), made Qt print "Internal problem, this method
// must only be called once".
TEST_F(BrowserViewTest, ALoadGivenUpAfterItsFailureIsUnderWayLeavesQtQuiet)
{
    const QString dead = deadServer();
    ASSERT_FALSE(dead.isEmpty());
    // Created before the navigation, so that it collects whatever Qt prints from then on.
    nlw::test::QtMessages messages;
    QSignalSpy spy(&view_, &BrowserView::documentComplete);
    view_.navigate(dead + QStringLiteral("/GETRATE.HTM"));
    // A plain sleep, not qWait(): the event loop must stand still so that the failure is waiting
    // but not yet handled when the next navigation gives the load up.
    std::this_thread::sleep_for(std::chrono::milliseconds(150)); // the refusal arrives meanwhile
    view_.navigate(url(QStringLiteral("/fast.htm")));
    ASSERT_TRUE(spy.wait(kWaitMs));
    QTest::qWait(200);
    // The load given up must not report its failure as well.
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(1).toString(), QStringLiteral("fast.htm"));
    EXPECT_EQ(messages.containing(QStringLiteral("only be called once")), QStringList());
}

// The description panes' fallback: navigating again from inside the signal, as the UDF tab does
// when the name does not match, shows the fallback and reports it once.
TEST_F(BrowserViewTest, NavigatingFromInsideDocumentCompleteReportsEachPageOnce)
{
    QStringList names;
    const QString fallback = url(QStringLiteral("/norvo/help/admin/GETRATE.HTM"));
    QObject::connect(&view_, &BrowserView::documentComplete, &view_,
                     [&](const QString& address, const QString& name) {
                         names << name;
                         // The same rule as the picker's. "nlw_http_404.htm" does not occur in the
                         // address of /missing.htm, so the fallback is loaded; "GETRATE.HTM"
                         // occurs in its own address, which ends the chain.
                         if (!name.isEmpty() && !address.toUpper().contains(name.toUpper()))
                             view_.navigate(fallback);
                     });
    view_.navigate(url(QStringLiteral("/missing.htm")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return names.size() >= 2; }, kWaitMs));
    // Leaves time for a third report, which the comparison of the whole list would show.
    QTest::qWait(200);
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("nlw_http_404.htm"), QStringLiteral("GETRATE.HTM")}));
    EXPECT_TRUE(view_.toPlainText().contains(QStringLiteral("Rate of the day")));
}

// Regression: the signal handed out references to the view's own fields, so when the first
// listener navigated again, later listeners of the same page heard the new address instead.
TEST_F(BrowserViewTest, ListenersAfterOneThatNavigatesStillHearTheLoadedPage)
{
    QStringList heard;
    const QString missing = url(QStringLiteral("/missing.htm"));
    // Qt calls slots in the order they were connected, so this one navigates before the listener
    // below hears of the same page.
    QObject::connect(&view_, &BrowserView::documentComplete, &view_,
                     [&](const QString& address, const QString&) {
                         // Reacts to the first page only; otherwise the report for /fast.htm would
                         // start another navigation.
                         if (address == missing)
                             view_.navigate(url(QStringLiteral("/fast.htm")));
                     });
    QObject::connect(&view_, &BrowserView::documentComplete, &view_,
                     [&](const QString& address, const QString& name) {
                         heard << address + QLatin1Char('|') + name;
                     });
    view_.navigate(missing);
    // Waits for the second page as well, so the listener has heard both loads before the first
    // entry is checked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return heard.size() >= 2; }, kWaitMs));
    EXPECT_EQ(heard.first(), missing + QStringLiteral("|nlw_http_404.htm"));
}

// Regression: the stock rich-text parser applies a linked stylesheet only when the link says
// type="text/css", so pages that leave the type out were shown unstyled.
TEST_F(BrowserViewTest, LinkedStylesheetAppliesWithAnyOrNoTypeAttribute)
{
    // Without a type, with the usual one, and with everything in capitals and the address
    // unquoted.
    const char* links[] = {
        R"(<link rel="stylesheet" href="style.css">)",
        R"(<link rel="stylesheet" type="text/css" href="style.css">)",
        R"(<LINK REL=StyleSheet HREF=style.css TYPE="TEXT/CSS">)",
    };
    for (const char* link : links) {
        SCOPED_TRACE(link);
        QUrl address(url(QStringLiteral("/styled.htm")));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("link"), QString::fromLatin1(link));
        address.setQuery(query);
        // Fully encoded, so that the quotes and angle brackets of the link survive as part of the
        // query. Each link also makes a different address, which is loaded anew.
        load(address.toString(QUrl::FullyEncoded));
        EXPECT_EQ(colourOf(view_.document(), QStringLiteral("Red text")), QColor(255, 0, 0));
        // The rule is for class "x" only, so a view that coloured the whole page would fail here.
        EXPECT_NE(colourOf(view_.document(), QStringLiteral("Plain text")), QColor(255, 0, 0));
        // The stylesheet is kept in the document under its full address, although the link gives
        // only "style.css".
        const QVariant css = view_.document()->resource(QTextDocument::StyleSheetResource,
                                                        QUrl(url(QStringLiteral("/style.css"))));
        EXPECT_TRUE(css.toString().contains(QStringLiteral("#ff0000")));
    }
}

TEST_F(BrowserViewTest, RelativeImageResolvesAgainstFinalUrlAfterRedirect)
{
    const auto [loaded, name] = load(url(QStringLiteral("/start")));
    EXPECT_EQ(loaded, url(QStringLiteral("/img/page.htm")));
    // Resolved against /start the picture would be /pic.png, which has no route, and this count
    // would stay at 0.
    EXPECT_EQ(imageHits_.load(), 1);
    const QVariant image = view_.document()->resource(QTextDocument::ImageResource,
                                                      QUrl(url(QStringLiteral("/img/pic.png"))));
    // The picture has to be stored decoded, not as the bytes the server sent.
    ASSERT_EQ(image.typeId(), QMetaType::QImage);
    EXPECT_EQ(image.value<QImage>().size(), QSize(17, 9));
}

TEST_F(BrowserViewTest, AnchorInAddressScrollsAndInPageLinksScroll)
{
    const QString address = url(QStringLiteral("/long.htm#bottom"));
    const auto [loaded, name] = load(address);
    EXPECT_EQ(loaded, address);
    EXPECT_EQ(name, QStringLiteral("long.htm"));
    QScrollBar* bar = view_.verticalScrollBar();
    // Without a scroll range the two position checks that follow would say nothing.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_GT(bar->value(), bar->maximum() / 2);

    // An in-page link scrolls and loads nothing.
    QSignalSpy spy(&view_, &BrowserView::documentComplete);
    clickLink(view_, QStringLiteral("back up"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() < bar->maximum() / 10; }, kWaitMs))
        << bar->value();
    // Time for a load that a click might have started by mistake to report itself.
    QTest::qWait(100);
    EXPECT_EQ(spy.size(), 0);
}

TEST_F(BrowserViewTest, ClickingLinkToAnotherPageNavigates)
{
    load(url(QStringLiteral("/long.htm")));
    QSignalSpy spy(&view_, &BrowserView::documentComplete);
    clickLink(view_, QStringLiteral("other"));
    ASSERT_TRUE(spy.wait(kWaitMs));
    // "other.htm" is relative and is resolved against the address of the page that holds the link.
    EXPECT_EQ(spy.at(0).at(0).toString(), url(QStringLiteral("/other.htm")));
    EXPECT_EQ(spy.at(0).at(1).toString(), QStringLiteral("other.htm"));
    EXPECT_TRUE(view_.toPlainText().contains(QStringLiteral("Other page")));
}

TEST_F(BrowserViewTest, HonoursCharsetFromHeaderOrMetaAndDefaultsToUtf8)
{
    struct Case {
        const char* type;
        const char* meta;
    };
    // In windows-1252 the byte 0x80 is the euro sign, while in strict ISO-8859-1 it is a control
    // character. The same text is expected for both, so the view must read ISO-8859-1 as
    // windows-1252, as browsers do.
    const Case cases[] = {
        {"text/html; charset=windows-1252", ""},
        {"text/html; charset=ISO-8859-1", ""},
        {"text/html", "<meta charset=\"windows-1252\">"},
        {"text/html",
         "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + std::string(" ") + c.meta);
        QUrl address(url(QStringLiteral("/encoded")));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("type"), QString::fromLatin1(c.type));
        query.addQueryItem(QStringLiteral("meta"), QString::fromLatin1(c.meta));
        address.setQuery(query);
        load(address.toString(QUrl::FullyEncoded));
        EXPECT_TRUE(view_.toPlainText().contains(QStringLiteral("\u00C4rger \u20AC")))
            << view_.toPlainText().toStdString();
    }
    // Neither the header nor the page names a charset here, so the text comes out right only if
    // UTF-8 is assumed.
    load(url(QStringLiteral("/utf8.htm")));
    EXPECT_TRUE(view_.toPlainText().contains(QStringLiteral("\u00C4rger \u20AC")));
}

TEST_F(BrowserViewTest, LocalPageByPlainPathWithItsImage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString page = dir.filePath(QStringLiteral("LOCAL.HTM"));
    writeFile(page, "<html><body><p>Local page <img src=\"pic.png\"></p></body></html>");
    writeFile(dir.filePath(QStringLiteral("pic.png")), pngOf(5, 6));
    const auto [loaded, name] = load(page);
    // A plain path that can be read is reported as a file URL, and the status stays 0 because no
    // HTTP is involved.
    EXPECT_EQ(loaded, QUrl::fromLocalFile(page).toString());
    EXPECT_EQ(name, QStringLiteral("LOCAL.HTM"));
    EXPECT_EQ(view_.httpStatus(), 0);
    EXPECT_TRUE(view_.toPlainText().contains(QStringLiteral("Local page")));
    const QUrl pic = QUrl::fromLocalFile(dir.filePath(QStringLiteral("pic.png")));
    const QVariant image = view_.document()->resource(QTextDocument::ImageResource, pic);
    EXPECT_EQ(image.value<QImage>().size(), QSize(5, 6));

    const QString missing = dir.filePath(QStringLiteral("NOPE.HTM"));
    const auto [missingLoaded, missingName] = load(missing);
    // When the file is missing the path is reported just as it was given, not as a file URL.
    EXPECT_EQ(missingLoaded, missing);
    EXPECT_FALSE(missing.toUpper().contains(missingName.toUpper()));
    EXPECT_TRUE(view_.toPlainText().contains(QStringLiteral("This page cannot be shown")));
}

// A page from a server must not be able to pull files of this machine into the view.
TEST_F(BrowserViewTest, ServedPageNeverReadsLocalFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("secret.png"));
    // The file really exists and is a valid picture, so an empty result below is not just a file
    // that could not be found.
    writeFile(path, pngOf(7, 7));
    const QUrl local = QUrl::fromLocalFile(path);
    QUrl address(url(QStringLiteral("/points-at-file.htm")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("src"), local.toString());
    address.setQuery(query);
    load(address.toString(QUrl::FullyEncoded));
    EXPECT_TRUE(view_.toPlainText().contains(QStringLiteral("Remote")));
    const QVariant image = view_.document()->resource(QTextDocument::ImageResource, local);
    // Checks both forms a resource can take, a decoded picture and raw bytes.
    EXPECT_TRUE(image.value<QImage>().isNull());
    EXPECT_TRUE(image.toByteArray().isEmpty());
}

TEST_F(BrowserViewTest, GarbageIsShownWithoutHarm)
{
    // The main check is inside load(): the page must be reported once and in time, whatever its
    // bytes are.
    const auto [loaded, name] = load(url(QStringLiteral("/garbage.htm")));
    EXPECT_EQ(name, QStringLiteral("garbage.htm"));
    EXPECT_EQ(view_.httpStatus(), 200);
}

TEST_F(BrowserViewTest, DestroyedWhileLoadingReportsNothing)
{
    // A view of its own, as the test destroys it in the middle of a load.
    auto view = std::make_unique<BrowserView>();
    QSignalSpy spy(view.get(), &BrowserView::documentComplete);
    view->navigate(url(QStringLiteral("/slow.htm")));
    QTest::qWait(50);
    view.reset();
    QTest::qWait(1000); // the server answers into a closed connection
    EXPECT_EQ(spy.size(), 0);
}

} // namespace
