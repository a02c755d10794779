// While a request of the UDF tab runs: a busy cursor, the dialogs keep painting, no user input
// is handled and no second request starts, and the wait is bounded by the transport's
// time-outs. The server answers slowly on purpose.
#include "udf_fixture.h"

#include <QElapsedTimer>
#include <QMessageBox>

namespace nlw::testing {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// Counts paint events of one widget and notes what happened while a request of the client ran.
class Watcher : public QObject {
public:
    Watcher(QWidget* painted, const service::ServiceClient& client)
        : painted_(painted), client_(client)
    {
        painted->installEventFilter(this);
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (!client_.isBusy())
                return;
            ++ticksWhileRunning;
            const QCursor* cursor = QApplication::overrideCursor();
            busyCursorEveryTick =
                busyCursorEveryTick && cursor && cursor->shape() == Qt::WaitCursor;
            painted_->update();
        });
        timer_.start();
    }
    int ticksWhileRunning = 0;
    int paintsWhileRunning = 0;
    bool busyCursorEveryTick = true;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && client_.isBusy())
            ++paintsWhileRunning;
        return false;
    }

private:
    QWidget* painted_;
    const service::ServiceClient& client_;
    QTimer timer_;
};

class UdfBusy : public UdfTest {};

TEST_F(UdfBusy, WhileARequestRunsTheCursorIsBusyAndTheDialogPaints)
{
    startAnsweringServer(twoLogicFiles);
    auto& p = openWorksheetMode();
    answering->setDelay(400ms);
    Watcher watcher(p.funcSubCategoryLgl()->viewport(), serviceClient());
    p.funcCategoryLgl()->setCurrentRow(1);
    EXPECT_GT(watcher.ticksWhileRunning, 5);
    EXPECT_TRUE(watcher.busyCursorEveryTick);
    EXPECT_GT(watcher.paintsWhileRunning, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(entries(p.funcSubCategoryLgl()), QStringList{QStringLiteral("*FUNCTION two()")});
}

TEST_F(UdfBusy, UserInputDuringARequestIsNotHandled)
{
    startAnsweringServer(twoLogicFiles);
    auto& p = openWorksheetMode();
    answering->setDelay(400ms);
    int inputsSent = 0;
    QTimer typist;
    typist.setInterval(20);
    QObject::connect(&typist, &QTimer::timeout, &p, [&] {
        if (!requestRunning() || !picker())
            return;
        // A click on Cancel, Escape, a click on the other file, a key posted to Cancel.
        QTest::mouseClick(p.cmdCancelLgl(), Qt::LeftButton);
        QTest::keyClick(&p, Qt::Key_Escape);
        const QRect other = p.funcCategoryLgl()->visualItemRect(p.funcCategoryLgl()->item(0));
        QTest::mouseClick(p.funcCategoryLgl()->viewport(), Qt::LeftButton, {}, other.center());
        QCoreApplication::postEvent(p.cmdCancelLgl(),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, {}));
        ++inputsSent;
    });
    typist.start();
    // Next: the options request runs, then LGF06 opens, in that order.
    p.cmdNextLgl()->click();
    typist.stop();
    EXPECT_GT(inputsSent, 3);
    ASSERT_EQ(picker(), &p);
    auto* page = ui::loadedForm<pages::LGF06>(session());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->frmSet()->title(), QStringLiteral("one"));
    EXPECT_EQ(p.funcCategoryLgl()->currentRow(), 0);
    EXPECT_EQ(answering->queries(),
              (Lines{"MAIN", "one.lgc", "one.lgc", "CHKFILEOPTION one.lgc *FUNCTION one()"}));
    // After the answer, input is handled again.
    QTest::keyClick(page, Qt::Key_Escape);
    EXPECT_EQ(ui::loadedForm<pages::LGF06>(session()), nullptr);
}

TEST_F(UdfBusy, NoSecondRequestStartsWhileOneRuns)
{
    startAnsweringServer(twoLogicFiles);
    auto& p = openWorksheetMode();
    answering->setDelay(300ms);
    int attempts = 0;
    QTimer intruder;
    intruder.setInterval(20);
    QObject::connect(&intruder, &QTimer::timeout, &p, [&] {
        if (!requestRunning())
            return;
        // Code, not the user: timers run during the wait.
        p.Command1_Click();
        p.cmdNextLgl_Click();
        p.FillLogicFunctionList(QStringLiteral("two.lgc"));
        p.FillLogicOptions();
        ++attempts;
    });
    intruder.start();
    p.Command1()->click();
    intruder.stop();
    EXPECT_GT(attempts, 3);
    EXPECT_EQ(answering->mostAtOnce(), 1);
    EXPECT_EQ(answering->queries(), (Lines{"MAIN", "one.lgc", "one.lgc", "CHKFILE"}));
    EXPECT_EQ(entries(p.funcCategoryLgl()), QStringList{QStringLiteral("* one.lgc: OK")});
    EXPECT_EQ(entries(p.funcSubCategoryLgl()), QStringList{QStringLiteral("*FUNCTION one()")});
    EXPECT_EQ(ui::loadedForm<pages::LGF06>(session())->isVisible(), false);
    EXPECT_EQ(session().logicOptionText, QString());
}

// Closing is no user input: a workbook closing (Excel's event) or the window's close box
// unloads the forms while Next waits for the option text.
class UdfBusyUnload : public UdfBusy, public ::testing::WithParamInterface<bool> {};

TEST_P(UdfBusyUnload, AFormUnloadedDuringARequestIsNotDestroyedUnderItsWaitingHandler)
{
    const bool byWorkbook = GetParam();
    startAnsweringServer(twoLogicFiles);
    auto& p = openWorksheetMode();
    answering->setDelay(300ms);
    QPointer<picker::frmPasteLogicFnc> guard(&p);
    bool closed = false;
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (closed || !requestRunning())
            return;
        closed = true;
        if (byWorkbook) {
            app->closeWorkbook(app->newWorkbook({QStringLiteral("S")}, QStringLiteral("Other")));
        } else {
            ui::loadedForm<pages::LGF06>(session())->close();
            p.close();
        }
    });
    closer.start();
    p.cmdNextLgl()->click();
    closer.stop();
    EXPECT_TRUE(closed);
    EXPECT_EQ(picker(), nullptr);
    EXPECT_EQ(ui::loadedForm<pages::LGF06>(session()), nullptr);
    EXPECT_TRUE(visibleTopLevelNames().isEmpty())
        << visibleTopLevelNames().join(u',').toStdString();
    // Destroyed only once control is back in the event loop, after the handler has ended.
    EXPECT_FALSE(guard.isNull());
    flushDeferredDeletes();
    EXPECT_TRUE(guard.isNull());
}

INSTANTIATE_TEST_SUITE_P(Ways, UdfBusyUnload, ::testing::Values(true, false), [](const auto& info) {
    return std::string(info.param ? "WorkbookClosing" : "CloseBox");
});

TEST_F(UdfBusy, TheWorkerAsksWithTheConnectionFactsOfTheDialogsThread)
{
    startAnsweringServer([](const admin::ServiceQuery& q) {
        return Lines{q.userId + "|" + q.appSet + "|" + q.app};
    });
    const QString answer = queryFileList().answer;
    EXPECT_EQ(answer, QStringLiteral("alice|Finance|Budget"));

    // Another thread has a session of its own and no dialogs: its request runs as it is.
    QString other;
    const QString url = answering->baseUrl();
    std::thread thread([&] {
        WizardSession state;
        state.serverUrl = url;
        state.userId = QStringLiteral("bob");
        state.appSet = QStringLiteral("Operations");
        state.selectedApp = QStringLiteral("Stock");
        picker::WaitingServiceClient client(state);
        other = client.request(service::fileListFragment(), state.connectionFacts()).answer;
    });
    thread.join();
    EXPECT_EQ(other, QStringLiteral("bob|Operations|Stock"));
    EXPECT_EQ(session().userId, QStringLiteral("alice"));
}

TEST_F(UdfBusy, AServerThatNeverAnswersIsBoundedByTheTransportTimeOut)
{
    // The shipped catalogue in a folder of our own, with a settings file beside it.
    useCatalogue(shipped(QStringLiteral("NorvoLogicCatg.xml")),
                 shipped(QStringLiteral("NorvoLogicDesc.xml")));
    writeFile(QStringLiteral("NorvoLogicFuncWiz.conf"),
              QStringLiteral("TotalTimeoutSeconds=1\nConnectTimeoutSeconds=1\n"));
    startAnsweringServer(twoLogicFiles);
    answering->setDelay(2500ms);
    QElapsedTimer clock;
    clock.start();
    auto& p = openWorksheetMode();
    // The first request given up after a second, and the load's others not sent: the server
    // has shown that it does not answer.
    EXPECT_LT(clock.elapsed(), 2400 * 3);
    EXPECT_EQ(answering->queries(), (std::vector<std::string>{"MAIN"}));
    EXPECT_EQ(entries(p.funcCategoryLgl()), QStringList{QString()});
    EXPECT_EQ(entries(p.funcSubCategoryLgl()), QStringList{QString()});
    EXPECT_FALSE(p.cmdNextLgl()->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The description pane says so in the wizard's words, and asks for no page without a name.
    EXPECT_EQ(
        p.lbdetailLgl()->toPlainText(),
        QStringLiteral("The admin server's lists could not be loaded. The admin server did not "
                       "answer in 1 s."));
    for (const std::string& page : answering->pages())
        EXPECT_NE(page, ".HTM");
}

} // namespace
} // namespace nlw::testing
