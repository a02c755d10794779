// The picker works with the catalogue and the service client it is handed: a client of the
// host's own that talks to the stand-in admin server serves the whole UDF tab; failures come
// back in each request's result and the pane says them; the picker asks again once when the
// host's facts change, and not while a request runs; a catalogue from another folder is the
// one the picker lists, searches and reopens a cell's statement from.
#include "udf_fixture.h"

#include "UserInput.h"

#include "service/QueryAdminService.h"

#include <QTcpServer>

namespace nlw::testing {
namespace {

using Lines = std::vector<std::string>;

// Forwards every call to another client and records each request: what it asked, with which
// facts, and what it gave.
class RecordingClient final : public service::ServiceClient {
public:
    struct Sent {
        QString fragment;
        ConnectionFacts facts;
        ServiceResult result;
    };

    explicit RecordingClient(service::ServiceClient& inner) : inner_(inner) {}

    ServiceResult request(const QString& fragment, const ConnectionFacts& facts) override
    {
        ServiceResult result = inner_.request(fragment, facts);
        sent.push_back({fragment, facts, result});
        return result;
    }
    bool isBusy() const override { return inner_.isBusy(); }
    void beginStep() override
    {
        ++steps;
        inner_.beginStep();
    }
    void endStep() override { inner_.endStep(); }

    std::vector<Sent> sent;
    int steps = 0;

private:
    service::ServiceClient& inner_;
};

// A host's client of its own: asks the admin server on the dialog's thread, without waiting
// window or busy cursor.
class DirectClient final : public service::ServiceClient {
public:
    ServiceResult request(const QString& fragment, const ConnectionFacts& facts) override
    {
        return queryAdminService(QString::fromLatin1(service::UdfDataObject),
                                 QString::fromLatin1(service::UdfServiceName), fragment, facts);
    }
    bool isBusy() const override { return false; }
};

// Stands in for the server to show the picker's own logic: each file list names the server it
// was asked of; a file holds one function. It can say a request of its own still runs.
class FactsClient final : public service::ServiceClient {
public:
    ServiceResult request(const QString& fragment, const ConnectionFacts& facts) override
    {
        sent.push_back({fragment, facts});
        if (fragment == service::fileListFragment())
            return {QStringLiteral("from ") + facts.serverUrl, QString(), {}};
        return {QStringLiteral("*FUNCTION f()"), QString(), {}};
    }
    bool isBusy() const override { return busy; }

    // The file-list requests, with their facts.
    std::vector<ConnectionFacts> fileLists() const
    {
        std::vector<ConnectionFacts> facts;
        for (const auto& [fragment, f] : sent)
            if (fragment == service::fileListFragment())
                facts.push_back(f);
        return facts;
    }

    std::vector<std::pair<QString, ConnectionFacts>> sent;
    bool busy = false;
};

class PickerServicesTest : public UdfTest {
protected:
    void TearDown() override
    {
        UdfTest::TearDown();
        picker::installPickerServices({});
    }

    // The pickers loaded from now on are handed these, whoever loads them.
    static void handPickers(std::shared_ptr<const catalogue::StatementCatalogue> catalogue,
                            std::shared_ptr<service::ServiceClient> client)
    {
        picker::installPickerServices([catalogue, client](WizardSession&) {
            return picker::PickerServices{catalogue, client};
        });
    }
    static std::shared_ptr<const catalogue::StatementCatalogue> dataFolderCatalogue()
    {
        return std::make_shared<catalogue::CatalogueFiles>();
    }

    picker::frmPasteLogicFnc& openActive()
    {
        auto& p = openWorksheetMode();
        EXPECT_TRUE(test::activate(&p));
        return p;
    }

    static QStringList fragments(const RecordingClient& client)
    {
        QStringList asked;
        for (const auto& sent : client.sent)
            asked << sent.fragment;
        return asked;
    }
};

TEST_F(PickerServicesTest, AClientOfTheHostsOwnServesTheWholeUdfTab)
{
    startAdminServer();
    DirectClient direct;
    auto client = std::make_shared<RecordingClient>(direct);
    handPickers(dataFolderCatalogue(), client);
    auto& p = openActive();

    EXPECT_EQ(entries(p.funcCategoryLgl()),
              (QStringList{QStringLiteral("Rates.lgc"), QStringLiteral("Totals.lgc")}));
    EXPECT_EQ(entries(p.funcSubCategoryLgl()).first(), QStringLiteral("*FUNCTION GetRate()"));
    // The load as one step, every request with the host's facts.
    EXPECT_EQ(client->steps, 1);
    ASSERT_EQ(fragments(*client),
              (QStringList{service::fileListFragment(),
                           service::functionListFragment(QStringLiteral("Rates.lgc")),
                           service::functionListFragment(QStringLiteral("Rates.lgc"))}));
    for (const auto& sent : client->sent) {
        EXPECT_EQ(sent.facts, session().connectionFacts());
        EXPECT_EQ(sent.result.failure, QString());
    }

    // A click, a search, Next: each request goes through the client handed to the picker.
    test::clickRow(p.funcCategoryLgl(), 1);
    EXPECT_EQ(fragments(*client).back(),
              service::functionListFragment(QStringLiteral("Totals.lgc")));
    QTest::keyClick(&p, Qt::Key_F, Qt::ControlModifier);
    test::type(QStringLiteral("discount"));
    EXPECT_EQ(entries(p.funcSubCategoryLgl()),
              QStringList{QStringLiteral("Rates.lgc \u203A *FUNCTION Discount()")});
    test::press(Qt::Key_Return);
    auto* page = ui::loadedForm<pages::LGF06>(session());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->frmSet()->title(), QStringLiteral("Discount"));
    EXPECT_EQ(fragments(*client).back(),
              service::functionOptionsFragment(QStringLiteral("Rates.lgc"),
                                               QStringLiteral("*FUNCTION Discount()")));
    // Nothing went to the server by any other way.
    EXPECT_EQ(serviceQueries().size(), client->sent.size());
    ASSERT_TRUE(test::activate(page));
    test::press(Qt::Key_Escape);
    EXPECT_EQ(ui::loadedForm<pages::LGF06>(session()), nullptr);
}

// How a server fails the load, and what the pane then says.
struct LoadFailure {
    const char* name;
    bool reachable; // an answering server that answers HTTP 500, else nobody listening
    service::FailureFacts::Kind kind;
    const char* words; // %1: the server's address
    Lines served;      // what the server received
};

class FailedLoad : public PickerServicesTest, public ::testing::WithParamInterface<LoadFailure> {};

TEST_P(FailedLoad, EachRequestsResultSaysWhyAndThePaneSaysItInTheWizardsWords)
{
    const LoadFailure& c = GetParam();
    QTcpServer reserve;
    if (c.reachable) {
        startAnsweringServer(
            [](const admin::ServiceQuery&) -> std::optional<std::vector<std::string>> {
                return std::nullopt;
            });
    } else {
        ASSERT_TRUE(reserve.listen(QHostAddress::LocalHost));
        wizard.SetWebServer(QStringLiteral("http://127.0.0.1:%1").arg(reserve.serverPort()));
        reserve.close();
    }
    auto client = std::make_shared<RecordingClient>(serviceClient());
    handPickers(dataFolderCatalogue(), client);
    auto& p = openActive();

    ASSERT_EQ(client->sent.size(), 3u);
    for (const auto& sent : client->sent) {
        EXPECT_EQ(sent.result.answer, QString());
        EXPECT_EQ(sent.result.facts.kind, c.kind);
        EXPECT_FALSE(sent.result.failure.isEmpty());
    }
    if (c.reachable) {
        EXPECT_EQ(answering->queries(), c.served);
    }
    EXPECT_EQ(entries(p.funcCategoryLgl()), QStringList{QString()});
    QString words = QString::fromUtf8(c.words);
    if (words.contains(QLatin1String("%1")))
        words = words.arg(session().serverUrl);
    EXPECT_EQ(p.lbdetailLgl()->toPlainText(),
              QStringLiteral("The admin server's lists could not be loaded. ") + words);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, FailedLoad,
    ::testing::Values(
        // An error status is the server's answer: the load's other requests are still sent.
        LoadFailure{"ErrorStatus", true, service::FailureFacts::Kind::HttpStatus,
                    "The admin server answered with an error (HTTP 500).", Lines{"MAIN", "", ""}},
        // Nobody there: the load's step sends nothing more, each request fails as the first.
        LoadFailure{"NobodyListening", false, service::FailureFacts::Kind::Unreachable,
                    "The admin server at %1 could not be reached.", Lines{}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PickerServicesTest, FactsChangedOneByOneAskForTheListsOnceWithAllOfThem)
{
    auto client = std::make_shared<FactsClient>();
    handPickers(dataFolderCatalogue(), client);
    auto& p = openActive();
    ASSERT_EQ(entries(p.funcCategoryLgl()), QStringList{QStringLiteral("from http://127.0.0.1:9")});

    // As a settings dialog hands them over: one property at a time.
    const QString other = QStringLiteral("http://127.0.0.1:7");
    wizard.SetWebServer(other);
    wizard.strUserid(QStringLiteral("bob"));
    wizard.strAppset(QStringLiteral("Operations"));
    wizard.strSelectApp(QStringLiteral("Stock"));
    QTRY_COMPARE_WITH_TIMEOUT(entries(p.funcCategoryLgl()),
                              QStringList{QStringLiteral("from ") + other}, 5000);
    QTest::qWait(100);
    const ConnectionFacts now{other, QStringLiteral("bob"), QStringLiteral("Operations"),
                              QStringLiteral("Stock")};
    ASSERT_EQ(client->fileLists().size(), 2u);
    EXPECT_EQ(client->fileLists().back(), now);
    EXPECT_EQ(client->sent.back().first,
              service::functionListFragment(QStringLiteral("from ") + other));

    // While a request of the client runs, a change asks for nothing; the picker catches up
    // when it is next activated.
    client->busy = true;
    wizard.strUserid(QStringLiteral("carol"));
    QTest::qWait(100);
    EXPECT_EQ(client->fileLists().size(), 2u);
    client->busy = false;
    QWidget elsewhere;
    elsewhere.setObjectName(QStringLiteral("elsewhere"));
    elsewhere.setGeometry(40, 40, 200, 100);
    elsewhere.show();
    ASSERT_TRUE(test::activate(&elsewhere));
    ASSERT_TRUE(test::activate(&p));
    QTRY_COMPARE_WITH_TIMEOUT(client->fileLists().size(), std::size_t(3), 5000);
    EXPECT_EQ(client->fileLists().back().userId, QStringLiteral("carol"));
    elsewhere.hide();
}

TEST_F(PickerServicesTest, TheCatalogueHandedIsListedSearchedAndReadForEditCell)
{
    // A catalogue of its own in a folder of its own; the data folder keeps the shipped one.
    QTemporaryDir own;
    ASSERT_TRUE(own.isValid());
    nlw::testing::writeFile(
        own.filePath(QStringLiteral("NorvoLogicCatg.xml")),
        QStringLiteral("<c><k name=\"Own\"><s>OWN.ONE</s><s>OWN.TWO</s></k></c>").toUtf8());
    nlw::testing::writeFile(own.filePath(QStringLiteral("NorvoLogicDesc.xml")),
                            (QStringLiteral("<d>") +
                             statementXml(QStringLiteral("OWN.ONE"), QStringLiteral("1"),
                                          QStringLiteral("LGF05"), QStringLiteral("one.htm")) +
                             statementXml(QStringLiteral("OWN.TWO"), QStringLiteral("1"),
                                          QStringLiteral("LGF05"), QStringLiteral("two.htm")) +
                             QStringLiteral("</d>"))
                                .toUtf8());
    startAnsweringServer(twoLogicFiles);
    handPickers(std::make_shared<catalogue::CatalogueFiles>(own.path()),
                picker::standardPickerServices(session()).client);
    book->activeWorksheet()->setCellText(2, 3, QStringLiteral("OWN.TWO 42"));
    app->selectCell(2, 3);
    auto& p = openActive();

    EXPECT_EQ(entries(p.funcCategory()), QStringList{QStringLiteral("Own")});
    QTabBar* bar = p.SSTab1()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QTest::keyClick(&p, Qt::Key_F, Qt::ControlModifier);
    test::type(QStringLiteral("two"));
    EXPECT_EQ(entries(p.funcSubCategory()), QStringList{QStringLiteral("Own \u203A OWN.TWO")});
    EXPECT_TRUE(p.cmdNext()->isEnabled());

    // The cell's statement is found in the same catalogue and reopens on its page.
    QTest::keyClick(&p, Qt::Key_E, Qt::ControlModifier);
    auto* page = ui::loadedForm<pages::LGF05>(session());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->frmSet()->title(), QStringLiteral("OWN.TWO"));
    EXPECT_EQ(page->txtLGF05Val()->text(), QStringLiteral("42"));
    ASSERT_TRUE(test::activate(page));
    test::press(Qt::Key_Escape);
    EXPECT_EQ(ui::loadedForm<pages::LGF05>(session()), nullptr);
}

} // namespace
} // namespace nlw::testing
