// The window that shows while a dialog waits long for the admin server: it appears from half a
// second into a wait, over the window the user works in, takes the user's Cancel by mouse and
// keys while the rest stays blocked, and Cancel ends the wait as a failed request, after which
// the dialog goes on and the next request works. The servers hold their answers on purpose.
#include "udf_fixture.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTcpServer>
#include <QWindow>

namespace nlw::testing {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// How the user answers the waiting window.
enum class Answer { Wait, Click, Escape, Enter, Space, AccessKey, CloseBox };

const char* nameOf(Answer answer)
{
    switch (answer) {
    case Answer::Wait:
        return "Wait";
    case Answer::Click:
        return "Click";
    case Answer::Escape:
        return "Escape";
    case Answer::Enter:
        return "Enter";
    case Answer::Space:
        return "Space";
    case Answer::AccessKey:
        return "AccessKey";
    case Answer::CloseBox:
        return "CloseBox";
    }
    return "";
}

const QString WindowName = QStringLiteral("frmServiceWait");

// Watches for the waiting window as a person would see it, notes what it shows and where, and
// answers it. Every window shown is counted, however briefly. A window still up after the
// watch's time-out is cancelled, so that a broken wait fails the test instead of hanging it.
class WaitWindowWatch : public QObject {
public:
    struct Seen {
        QPointer<QWindow> owner;
        QRect frame;
        QString waiting;
        QString address;
        QString failure;
    };

    explicit WaitWindowWatch(Answer answer) : answer_(answer)
    {
        qApp->installEventFilter(this);
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] { poll(); });
        clock_.start();
        timer_.start();
    }
    ~WaitWindowWatch() override { qApp->removeEventFilter(this); }

    int shown = 0;
    std::vector<Seen> seen;
    bool timedOut = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == WindowName)
            ++shown;
        return false;
    }

private:
    static QString textOf(QWidget* window, const char* name)
    {
        auto* label = window->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }

    void poll()
    {
        QWidget* window = QApplication::activeModalWidget();
        if (clock_.elapsed() > 15000) {
            timedOut = true;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == WindowName && w->isVisible())
                    qobject_cast<QDialog*>(w)->reject();
            }
            return;
        }
        if (!window || window->objectName() != WindowName || !window->isVisible() ||
            window == answered_)
            return;
        answered_ = window;
        QPointer<QWidget> target(window);
        // From the event loop: a person acts on the window once it is in front.
        QTimer::singleShot(0, this, [this, target] {
            if (target)
                answer(target);
        });
    }

    void answer(QWidget* window)
    {
        EXPECT_TRUE(test::activate(window));
        seen.push_back({window->windowHandle()->transientParent(), window->frameGeometry(),
                        textOf(window, "lblWaiting"), textOf(window, "lblServerAddress"),
                        textOf(window, "lblLastFailure")});
        auto* cancel = window->findChild<QPushButton*>(QStringLiteral("cmdCancelWait"));
        ASSERT_NE(cancel, nullptr);
        switch (answer_) {
        case Answer::Wait:
            return;
        case Answer::Click:
            test::clickButton(cancel);
            return;
        case Answer::Escape:
            test::press(Qt::Key_Escape);
            return;
        case Answer::Enter:
            test::press(Qt::Key_Return);
            return;
        case Answer::Space:
            EXPECT_EQ(QApplication::focusWidget(), cancel);
            test::press(Qt::Key_Space);
            return;
        case Answer::AccessKey:
            test::accessKey('c');
            return;
        case Answer::CloseBox:
            // As the window manager asks a window to close.
            window->windowHandle()->close();
            return;
        }
    }

    Answer answer_;
    QPointer<QWidget> answered_;
    QTimer timer_;
    QElapsedTimer clock_;
};

// After a cancelled fetch of two.lgc: a search asks for it again and finds its function.
void searchAsksForTheCancelledFileAgain(picker::frmPasteLogicFnc& p, AnsweringServer& server)
{
    const size_t asked = server.queries().size();
    server.setDelay(0ms);
    ASSERT_TRUE(test::activate(&p));
    QTest::keyClick(&p, Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(QApplication::focusWidget(), p.txtSearch());
    test::press(Qt::Key_A, Qt::ControlModifier);
    test::type(QStringLiteral("tw"));
    const auto queries = server.queries();
    EXPECT_EQ(std::vector<std::string>(queries.begin() + std::ptrdiff_t(asked), queries.end()),
              Lines{"two.lgc"});
    EXPECT_EQ(listEntries(p.funcSubCategoryLgl()),
              QStringList{QStringLiteral("two.lgc \u203A *FUNCTION two()")});
}

void expectCentredOver(const QRect& frame, const QRect& owner)
{
    // The window manager's frame moves the window a little.
    EXPECT_LE((frame.center() - owner.center()).manhattanLength(), 80)
        << "window at " << frame.center().x() << "," << frame.center().y() << ", owner at "
        << owner.center().x() << "," << owner.center().y();
}

class ServerWait : public UdfTest {
protected:
    void SetUp() override
    {
        UdfTest::SetUp();
        // A wait that nobody cancels ends well before a test run's patience does.
        useCatalogue(shipped(QStringLiteral("NorvoLogicCatg.xml")),
                     shipped(QStringLiteral("NorvoLogicDesc.xml")));
        writeFile(QStringLiteral("NorvoLogicFuncWiz.conf"),
                  QStringLiteral("TotalTimeoutSeconds=%1\n").arg(TransportTimeOutSeconds));
        startAnsweringServer(twoLogicFiles);
    }
    static constexpr int TransportTimeOutSeconds = 20;
    // Longer than the waiting window takes to show.
    static constexpr int WindowAfterMsAndMore = 800;
};

class CancelDuringTheLoad : public ServerWait, public ::testing::WithParamInterface<Answer> {};

TEST_P(CancelDuringTheLoad, OneCancelEndsTheWholeLoadAndThePickerOpensAsAfterFailedRequests)
{
    // The host's window, up before any form: the first waits belong to it.
    QWidget host;
    host.setObjectName(QStringLiteral("hostWindow"));
    host.setGeometry(120, 120, 800, 600);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    app->setMainWindow(host.windowHandle());
    // A request before that found nobody listening.
    QTcpServer reserve;
    ASSERT_TRUE(reserve.listen(QHostAddress::LocalHost));
    const quint16 nobody = reserve.serverPort();
    wizard.SetWebServer(QStringLiteral("http://127.0.0.1:%1").arg(nobody));
    reserve.close();
    EXPECT_EQ(queryFileList().answer, QString());
    wizard.SetWebServer(answering->baseUrl());
    answering->neverAnswer();

    WaitWindowWatch watch(GetParam());
    QElapsedTimer clock;
    clock.start();
    auto& p = openWorksheetMode();
    // Far below the transport's time-out: without Cancel the load waited for it each time.
    EXPECT_LT(clock.elapsed(), TransportTimeOutSeconds * 1000 / 2);
    EXPECT_FALSE(watch.timedOut);

    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(entries(p.funcCategoryLgl()), QStringList{QString()});
    EXPECT_EQ(entries(p.funcSubCategoryLgl()), QStringList{QString()});
    EXPECT_FALSE(p.cmdNextLgl()->isEnabled());
    // One window, one Cancel: the load's other requests were never sent. Without the fix each
    // of the three waited in a window of its own.
    EXPECT_EQ(answering->queries(), (Lines{"MAIN"}));
    ASSERT_EQ(watch.seen.size(), 1u);
    EXPECT_EQ(watch.shown, 1);
    for (const auto& seen : watch.seen) {
        EXPECT_EQ(seen.owner, host.windowHandle());
        expectCentredOver(seen.frame, host.frameGeometry());
        EXPECT_EQ(seen.waiting, QStringLiteral("Waiting for the admin server\u2026"));
        EXPECT_EQ(seen.address, QStringLiteral("Server: ") + answering->baseUrl());
    }
    // Why the request before failed, in the wizard's words rather than the transport's.
    EXPECT_EQ(watch.seen[0].failure,
              QStringLiteral("The request before failed: The admin server at "
                             "http://127.0.0.1:%1 could not be reached.")
                  .arg(nobody));
    EXPECT_EQ(serviceClient().lastResult().failure,
              QStringLiteral("cancelled before the admin server answered"));
    // The description pane says what happened, and no page without a name was asked for.
    EXPECT_EQ(
        p.lbdetailLgl()->toPlainText(),
        QStringLiteral("The admin server's lists could not be loaded. Cancelled: the wizard asks "
                       "the admin server nothing more for these lists."));
    for (const std::string& page : answering->pages())
        EXPECT_NE(page, ".HTM");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The picker takes input again.
    ASSERT_TRUE(test::activate(&p));
    test::clickButton(p.cmdCancelLgl());
    EXPECT_EQ(picker(), nullptr);
    app->setMainWindow(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, CancelDuringTheLoad,
                         ::testing::Values(Answer::Click, Answer::Escape, Answer::Enter,
                                           Answer::Space, Answer::AccessKey, Answer::CloseBox),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

TEST_F(ServerWait, InModuleModeOneCancelEndsTheLoadAndThePickerRunsItsModalLoop)
{
    answering->neverAnswer();
    WaitWindowWatch watch(Answer::Click);
    ModalDriver driver;
    bool pickerShown = false;
    driver.when(QStringLiteral("frmPasteLogicFnc"), [&](QWidget* form) {
        auto* p = static_cast<picker::frmPasteLogicFnc*>(form);
        pickerShown = true;
        EXPECT_EQ(listEntries(p->funcCategoryLgl()), QStringList{QString()});
        ASSERT_TRUE(test::activate(p));
        test::clickButton(p->cmdCancelLgl());
    });
    wizard.bOtherModule(AutomationTrue);
    wizard.EditFuncforModule();
    EXPECT_FALSE(driver.timedOut());
    EXPECT_TRUE(pickerShown);
    EXPECT_FALSE(watch.timedOut);
    EXPECT_EQ(watch.seen.size(), 1u);
    EXPECT_EQ(answering->queries(), (Lines{"MAIN"}));
    EXPECT_EQ(wizard.strReturn(), QString());
    EXPECT_EQ(picker(), nullptr);
}

TEST_F(ServerWait, OneCancelEndsTheRefetchAfterNewConnectionFactsInOneWindow)
{
    auto& p = openWorksheetMode();
    ASSERT_TRUE(test::activate(&p));
    test::clickTab(p.SSTab1(), 1);
    ASSERT_EQ(entries(p.funcCategoryLgl()),
              (QStringList{QStringLiteral("one.lgc"), QStringLiteral("two.lgc")}));
    // The host names a server that takes requests and never answers, and another user, one
    // property at a time as a settings dialog hands them over.
    AnsweringServer silent(twoLogicFiles);
    silent.neverAnswer();
    WaitWindowWatch watch(Answer::Click);
    QElapsedTimer clock;
    clock.start();
    wizard.SetWebServer(silent.baseUrl());
    wizard.strUserid(QStringLiteral("someone.else"));
    // The refetch runs from the event loop; the Cancel ends it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !silent.queries().empty(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watch.seen.empty() && !requestRunning(); }, 10000));
    // Let a second request of the refetch, if any, start and show its window.
    QTest::qWait(WindowAfterMsAndMore);
    EXPECT_FALSE(watch.timedOut);
    EXPECT_LT(clock.elapsed(), TransportTimeOutSeconds * 1000 / 2);
    // One window, one Cancel: the file list was asked for, and nothing after it.
    EXPECT_EQ(silent.queries(), (Lines{"MAIN"}));
    EXPECT_EQ(watch.shown, 1);
    ASSERT_EQ(watch.seen.size(), 1u);
    EXPECT_EQ(watch.seen[0].address, QStringLiteral("Server: ") + silent.baseUrl());
    EXPECT_EQ(entries(p.funcCategoryLgl()), QStringList{QString()});
    EXPECT_EQ(entries(p.funcSubCategoryLgl()), QStringList{QString()});
    EXPECT_FALSE(p.cmdNextLgl()->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The picker takes input again, and activating it asks the silent server nothing more:
    // the lists came with these facts, empty.
    ASSERT_TRUE(test::activate(&p));
    QTest::qWait(100);
    EXPECT_EQ(silent.queries(), (Lines{"MAIN"}));
    test::clickButton(p.cmdCancelLgl());
    EXPECT_EQ(picker(), nullptr);
    // The description pane's connection to the silent server ends with the picker, before
    // the server stops (which would wait for it otherwise).
    flushDeferredDeletes();
}

struct Speed {
    const char* name;
    std::chrono::milliseconds delay;
    bool windows;
};

class WaitLength : public ServerWait, public ::testing::WithParamInterface<Speed> {};

TEST_P(WaitLength, OnlyAWaitOfMoreThanHalfASecondShowsTheWindowWhichGoesWithTheAnswer)
{
    answering->setDelay(GetParam().delay);
    WaitWindowWatch watch(Answer::Wait);
    auto& p = openWorksheetMode();
    // The answers are used as they come.
    EXPECT_EQ(entries(p.funcCategoryLgl()),
              (QStringList{QStringLiteral("one.lgc"), QStringLiteral("two.lgc")}));
    EXPECT_EQ(entries(p.funcSubCategoryLgl()), QStringList{QStringLiteral("*FUNCTION one()")});
    EXPECT_TRUE(p.cmdNextLgl()->isEnabled());
    EXPECT_EQ(answering->queries(), (Lines{"MAIN", "one.lgc", "one.lgc"}));
    EXPECT_EQ(watch.shown, GetParam().windows ? 3 : 0);
    EXPECT_FALSE(visibleTopLevelNames().contains(WindowName));
    EXPECT_EQ(serviceClient().lastResult().failure, QString());
}

INSTANTIATE_TEST_SUITE_P(Servers, WaitLength,
                         ::testing::Values(Speed{"Fast", 0ms, false},
                                           Speed{"UnderHalfASecond", 150ms, false},
                                           Speed{"Slow", 900ms, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A wait on the UDF tab, from a person's input, and what the picker shows after its Cancel.
struct Road {
    const char* name;
    std::function<void(picker::frmPasteLogicFnc&)> act;
    std::string asked;
    std::function<void(picker::frmPasteLogicFnc&, AnsweringServer&)> afterCancel;
};

const Road Roads[] = {
    {"FileClick", [](picker::frmPasteLogicFnc& p) { test::clickRow(p.funcCategoryLgl(), 1); },
     "two.lgc",
     [](picker::frmPasteLogicFnc& p, AnsweringServer& server) {
         EXPECT_EQ(p.funcCategoryLgl()->currentRow(), 1);
         EXPECT_EQ(listEntries(p.funcSubCategoryLgl()), QStringList{QString()});
         EXPECT_FALSE(p.cmdNextLgl()->isEnabled());
         searchAsksForTheCancelledFileAgain(p, server);
     }},
    {"Next", [](picker::frmPasteLogicFnc& p) { test::clickButton(p.cmdNextLgl()); },
     "CHKFILEOPTION one.lgc *FUNCTION one()",
     [](picker::frmPasteLogicFnc& p, AnsweringServer&) {
         // As after a failed request: the page opens without an option text.
         auto* page = ui::loadedForm<pages::LGF06>(p.session());
         ASSERT_NE(page, nullptr);
         EXPECT_TRUE(page->isVisible());
         EXPECT_FALSE(p.isVisible());
         EXPECT_EQ(page->frmSet()->title(), QStringLiteral("one"));
         EXPECT_EQ(page->funcName()->text(), QStringLiteral("Value : "));
     }},
    {"SearchFetch",
     [](picker::frmPasteLogicFnc& p) {
         QTest::keyClick(&p, Qt::Key_F, Qt::ControlModifier);
         test::type(QStringLiteral("o"));
     },
     "two.lgc",
     [](picker::frmPasteLogicFnc& p, AnsweringServer& server) {
         // The matches of the files known so far; the cancelled file is asked for again.
         EXPECT_EQ(listEntries(p.funcSubCategoryLgl()),
                   QStringList{QStringLiteral("one.lgc \u203A *FUNCTION one()")});
         searchAsksForTheCancelledFileAgain(p, server);
     }},
};

class WaitOnARoad : public ServerWait, public ::testing::WithParamInterface<Road> {};

TEST_P(WaitOnARoad, ShowsTheWindowOverThePickerAndACancelLetsThePickerGoOn)
{
    auto& p = openWorksheetMode();
    ASSERT_TRUE(test::activate(&p));
    test::clickTab(p.SSTab1(), 1);
    answering->neverAnswer();
    {
        WaitWindowWatch watch(Answer::Click);
        GetParam().act(p);
        EXPECT_FALSE(watch.timedOut);
        ASSERT_EQ(watch.seen.size(), 1u);
        EXPECT_EQ(watch.seen[0].owner, p.windowHandle());
        expectCentredOver(watch.seen[0].frame, p.frameGeometry());
        EXPECT_EQ(answering->queries().back(), GetParam().asked);
        GetParam().afterCancel(p, *answering);
    }

    // The next request is answered as usual, without a window.
    answering->setDelay(0ms);
    WaitWindowWatch watch(Answer::Wait);
    const ServiceResult next = queryFileList();
    EXPECT_EQ(next.answer, QStringLiteral("one.lgc\r\ntwo.lgc"));
    EXPECT_NE(next.facts.kind, service::FailureFacts::Kind::Cancelled);
    EXPECT_EQ(next.failure, QString());
    EXPECT_EQ(watch.shown, 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, WaitOnARoad, ::testing::ValuesIn(Roads),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerWait, WhileTheWindowIsUpOnlyItTakesInput)
{
    auto& p = openWorksheetMode();
    ASSERT_TRUE(test::activate(&p));
    answering->neverAnswer();
    int tries = 0;
    QTimer intruder;
    intruder.setInterval(20);
    QObject::connect(&intruder, &QTimer::timeout, &p, [&] {
        QWidget* window = QApplication::activeModalWidget();
        if (!window || window->objectName() != WindowName)
            return;
        // Clicks and keys for the picker behind the window: none of them may act.
        test::clickButton(p.cmdCancelLgl());
        test::clickRow(p.funcCategoryLgl(), 1);
        QTest::keyClick(&p, Qt::Key_Escape);
        if (++tries == 5)
            test::clickButton(window->findChild<QPushButton*>(QStringLiteral("cmdCancelWait")));
    });
    intruder.start();
    test::clickRow(p.funcCategoryLgl(), 1);
    intruder.stop();
    EXPECT_EQ(tries, 5);
    ASSERT_EQ(picker(), &p);
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(answering->queries(), (Lines{"MAIN", "one.lgc", "one.lgc", "two.lgc"}));
    EXPECT_EQ(entries(p.funcSubCategoryLgl()), QStringList{QString()});
}

// Closing is no input: a workbook closing unloads the forms while the window is up, and the
// windows' close boxes may do so before it shows (once it is up, the windows it blocks take no
// close either). Then nobody waits for the answer.
class CloseDuringTheWait : public ServerWait, public ::testing::WithParamInterface<bool> {};

TEST_P(CloseDuringTheWait, EndsTheWaitAtOnceAndLeavesNoWindow)
{
    const bool byWorkbook = GetParam();
    auto& p = openWorksheetMode();
    ASSERT_TRUE(test::activate(&p));
    answering->neverAnswer();
    QPointer<picker::frmPasteLogicFnc> guard(&p);
    WaitWindowWatch watch(Answer::Wait);
    bool closed = false;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* window = QApplication::activeModalWidget();
        const bool windowUp = window && window->objectName() == WindowName;
        if (closed || !requestRunning() || windowUp != byWorkbook)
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
    QElapsedTimer clock;
    clock.start();
    test::clickButton(p.cmdNextLgl());
    closer.stop();
    EXPECT_TRUE(closed);
    EXPECT_LT(clock.elapsed(), TransportTimeOutSeconds * 1000 / 2);
    EXPECT_EQ(watch.shown, byWorkbook ? 1 : 0);
    EXPECT_EQ(picker(), nullptr);
    EXPECT_TRUE(visibleTopLevelNames().isEmpty())
        << visibleTopLevelNames().join(u',').toStdString();
    EXPECT_EQ(serviceClient().lastResult().failure,
              QStringLiteral("the wizard closed before the admin server answered"));
    flushDeferredDeletes();
    EXPECT_TRUE(guard.isNull());
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseDuringTheWait, ::testing::Values(true, false),
                         [](const auto& info) {
                             return std::string(info.param ? "WorkbookClosingWhileTheWindowIsUp"
                                                           : "CloseBoxesBeforeTheWindow");
                         });

} // namespace
} // namespace nlw::testing
