// The description pane as a person reads it while clicking through the statements: cleared and
// saying that the page is coming the moment a statement is clicked, the newest click's page in
// the end whatever order the server answers in, and the pane's own pages in the user's language.
#include "dialogs_fixture.h"

#include "UserInput.h"
#include "ui/BrowserView.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace nlw::testing {
namespace {

using namespace nlw::test;

// Help pages on loopback: slow.htm answers once the test lets it (or the server stops), every
// other page at once.
class HelpPages {
public:
    HelpPages()
    {
        server_.Get(R"(/norvo/help/admin/(.*))", [this](const httplib::Request& req,
                                                        httplib::Response& res) {
            const std::string page = req.matches[1].str();
            if (page == "slow.htm") {
                std::unique_lock lock(mutex_);
                released_.wait_for(lock, std::chrono::seconds(20), [this] { return release_; });
            }
            res.set_content("<html><body><p>page " + page + "</p></body></html>", "text/html");
            if (page == "slow.htm")
                slowAnswered_ = true;
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~HelpPages()
    {
        letSlowAnswer();
        server_.stop();
        thread_.join();
    }
    HelpPages(const HelpPages&) = delete;
    HelpPages& operator=(const HelpPages&) = delete;

    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    void letSlowAnswer()
    {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
    }
    bool slowAnswered() const { return slowAnswered_; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::atomic<bool> slowAnswered_{false};
};

const QString Categories =
    QStringLiteral("<c><cat name=\"Pages\"><s>FAST</s><s>SLOW</s><s>OTHER</s></cat></c>");

QString descriptions()
{
    return QStringLiteral("<d>") +
           statementXml(QStringLiteral("FAST"), QStringLiteral("1"), QStringLiteral("LGF05"),
                        QStringLiteral("fast.htm")) +
           statementXml(QStringLiteral("SLOW"), QStringLiteral("1"), QStringLiteral("LGF05"),
                        QStringLiteral("slow.htm")) +
           statementXml(QStringLiteral("OTHER"), QStringLiteral("1"), QStringLiteral("LGF05"),
                        QStringLiteral("other.htm")) +
           QStringLiteral("</d>");
}

class DescriptionPane : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        useCatalogue(Categories, descriptions());
    }
    void TearDown() override
    {
        DialogsTest::TearDown();
        qunsetenv("LC_ALL");
    }
    static QString shown(picker::frmPasteLogicFnc& p) { return p.lbdetail()->toPlainText(); }
    static bool waitFor(picker::frmPasteLogicFnc& p, const QString& text)
    {
        return QTest::qWaitFor([&] { return shown(p).contains(text); }, 5000);
    }
};

TEST_F(DescriptionPane, AClickClearsThePaneAtOnceAndTheNewestClickWins)
{
    HelpPages pages;
    wizard.SetWebServer(pages.baseUrl());
    auto& p = openWorksheetMode();
    ASSERT_TRUE(activate(&p));
    clickTab(p.SSTab1(), 0);
    ASSERT_TRUE(waitFor(p, QStringLiteral("page fast.htm")));

    clickRow(p.funcSubCategory(), 1); // SLOW
    // Without the fix the previous statement's page stayed until the slow answer came.
    EXPECT_FALSE(shown(p).contains(QStringLiteral("page fast.htm"))) << shown(p).toStdString();
    EXPECT_TRUE(shown(p).contains(QStringLiteral("Loading the page"))) << shown(p).toStdString();

    clickRow(p.funcSubCategory(), 2); // OTHER, while SLOW's page is still on its way
    ASSERT_TRUE(waitFor(p, QStringLiteral("page other.htm")));
    pages.letSlowAnswer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pages.slowAnswered(); }, 5000));
    QTest::qWait(200);
    EXPECT_TRUE(shown(p).contains(QStringLiteral("page other.htm"))) << shown(p).toStdString();
    EXPECT_EQ(p.lbdetail()->documentName(), QStringLiteral("other.htm"));
}

TEST_F(DescriptionPane, ItsOwnPagesComeFromTheTextTableOfTheUsersLanguage)
{
    qputenv("LC_ALL", "de_DE.UTF-8");
    HelpPages pages;
    wizard.SetWebServer(pages.baseUrl());
    auto& p = openWorksheetMode();
    ASSERT_TRUE(activate(&p));
    clickTab(p.SSTab1(), 0);
    ASSERT_TRUE(waitFor(p, QStringLiteral("page fast.htm")));
    clickRow(p.funcSubCategory(), 1);
    EXPECT_TRUE(shown(p).contains(QStringLiteral("Die Seite wird geladen")))
        << shown(p).toStdString();
    pages.letSlowAnswer();
    ASSERT_TRUE(waitFor(p, QStringLiteral("page slow.htm")));

    // Nobody listens at the address the fixture gives: the pane's failure page, in German.
    wizard.SetWebServer(QStringLiteral("http://127.0.0.1:9"));
    clickRow(p.funcSubCategory(), 2);
    ASSERT_TRUE(waitFor(p, QStringLiteral("Diese Seite kann nicht angezeigt werden")))
        << shown(p).toStdString();
    EXPECT_TRUE(shown(p).contains(QStringLiteral("Der Server war nicht erreichbar.")));
}

} // namespace
} // namespace nlw::testing
