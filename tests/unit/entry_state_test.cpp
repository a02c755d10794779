// The automation class and its sessions: facts and result shared by every instance on a thread,
// the steps of EditFuncWiz and EditFuncforModule, and the picker seam they show through.
#include "entry/PickerSeam.h"
#include "entry/SessionDirectory.h"
#include "entry/clsZuLogicFuncWiz.h"
#include "host/memory/MemoryApplication.h"

#include <gtest/gtest.h>

#include <thread>

using namespace nlw;
using namespace nlw::host;

namespace {

// Counts how the picker was asked to show, and what the session held at that moment.
class EntryState : public ::testing::Test {
protected:
    // The presenter takes two callbacks, the modeless one first and the modal one second. Both
    // copy resultReady at the moment of showing, so a test can tell whether a method clears the
    // flag before or after that step.
    void SetUp() override
    {
        installPickerPresenter({[this](WizardSession& shown) {
                                    ++modeless;
                                    readyWhenShown = shown.resultReady;
                                },
                                [this](WizardSession& shown) {
                                    ++modal;
                                    readyWhenShown = shown.resultReady;
                                }});
        app = MemoryApplication::create();
        book = app->newWorkbook({"Sheet1", "Sheet2"});
    }
    // The installed callbacks capture this fixture, so they must be replaced before it is
    // destroyed.
    void TearDown() override { installPickerPresenter({}); }

    // The session EditFuncWiz on the test's workbook runs in.
    WizardSession& session() { return wiz.sessionFor(book); }

    int modeless = 0;
    int modal = 0;
    // Starts true, so a false seen after a modal show can only come from the callback having run.
    bool readyWhenShown = true;
    std::shared_ptr<MemoryApplication> app;
    std::shared_ptr<MemoryWorkbook> book;
    // Must stay declared above wiz, which is constructed from it and destroyed before it.
    SessionDirectory sessions;
    clsZuLogicFuncWiz wiz{sessions};
};

TEST_F(EntryState, InstancesShareOneRecordAndStrReturnStartsEmpty)
{
    EXPECT_EQ(wiz.strReturn(), QString());
    clsZuLogicFuncWiz other(sessions);
    wiz.strUserid("user1");
    other.strAppset("set");
    other.SetWebServer("http://127.0.0.1:1");
    wiz.strSelectApp("app");
    // The workbook's session is first looked up here, after the setters ran through two instances,
    // so values handed over earlier must reach it as well.
    EXPECT_EQ(session().userId, "user1");
    EXPECT_EQ(session().appSet, "set");
    EXPECT_EQ(session().serverUrl, "http://127.0.0.1:1");
    EXPECT_EQ(session().selectedApp, "app");
    session().returnText = "stmt";
    EXPECT_EQ(other.strReturn(), "stmt");
    EXPECT_EQ(clsZuLogicFuncWiz(sessions).strReturn(), "stmt"); // the result outlives instances
}

// Instances made without sessions of their own use their thread's.
TEST_F(EntryState, TwoThreadsSeeTwoRecords)
{
    clsZuLogicFuncWiz onMain;
    // The thread's record outlives this test, so the user id found here is put back at the end.
    const QString before = onMain.sessions().current().userId;
    onMain.strUserid("main");
    QString seenInThread;
    QString afterSetInThread;
    std::thread worker([&] {
        clsZuLogicFuncWiz onWorker;
        // The main thread has already stored "main", so an empty id here shows that the worker
        // reads a record of its own.
        seenInThread = onWorker.sessions().current().userId;
        clsZuLogicFuncWiz().strUserid("worker");
        afterSetInThread = onWorker.sessions().current().userId;
    });
    // The join has to come before the captured strings are read, as the worker writes them without
    // a lock.
    worker.join();
    EXPECT_EQ(seenInThread, QString());
    EXPECT_EQ(afterSetInThread, "worker");
    EXPECT_EQ(clsZuLogicFuncWiz().sessions().current().userId, "main");
    onMain.strUserid(before);
}

TEST_F(EntryState, OtherModuleKeepsTheValueAndOnlyMinusOneCountsAsSet)
{
    // The number is kept as given, not normalised: 5 is stored as 5, yet otherModuleSet() stays
    // false because only -1 counts.
    for (AutomationBool value : {AutomationBool(1), AutomationBool(0), AutomationBool(5)}) {
        wiz.bOtherModule(value);
        EXPECT_EQ(session().otherModule, value);
        EXPECT_FALSE(session().otherModuleSet());
    }
    wiz.bOtherModule(AutomationTrue);
    EXPECT_TRUE(session().otherModuleSet());
}

TEST_F(EntryState, EditFuncWizWithoutWorkbookDoesNothing)
{
    // Set beforehand so that a stray clearing by the call would show.
    session().resultReady = true;
    EXPECT_EQ(wiz.EditFuncWiz(nullptr, "x"), QString());
    EXPECT_TRUE(session().resultReady);
    EXPECT_EQ(modeless, 0);
    EXPECT_EQ(session().activeBook, nullptr);
}

TEST_F(EntryState, EditFuncWizRecordsTheWorkbookAndShowsThePickerModeless)
{
    // Sheet2 is not the first sheet, so the target checked below must come from the active sheet.
    book->activateSheet("Sheet2");
    session().resultReady = true;
    for (const char* exlYn : {"", "Y", "anything"}) {
        // Each pass ends with the flag cleared, so it has to be raised again for the next one.
        session().resultReady = true;
        EXPECT_EQ(wiz.EditFuncWiz(book, exlYn), QString());
        EXPECT_TRUE(readyWhenShown); // ResultReady is cleared after the picker is shown
        EXPECT_EQ(session().excelApp, app);
        EXPECT_EQ(session().activeBook, book);
        EXPECT_EQ(session().targetSheet, book->worksheet("Sheet2"));
        EXPECT_FALSE(session().resultReady);
    }
    EXPECT_EQ(modeless, 3);
    EXPECT_EQ(modal, 0);
}

TEST_F(EntryState, EditFuncWizOnAChartSheetFailsAfterRecordingApplicationAndBook)
{
    auto previousSheet = book->worksheet("Sheet1");
    // A known earlier target makes it visible that the failing call leaves this field alone.
    session().targetSheet = previousSheet;
    session().resultReady = true;
    book->addChartSheet("Chart1");
    book->activateSheet("Chart1");
    try {
        wiz.EditFuncWiz(book, "");
        FAIL() << "no error";
    } catch (const AutomationError& e) {
        EXPECT_TRUE(e.message().contains("not a worksheet")) << e.message().toStdString();
    }
    // The application and book are recorded before the sheet is checked. The error then skips the
    // remaining steps: the target, the show and the clearing of resultReady.
    EXPECT_EQ(session().excelApp, app);
    EXPECT_EQ(session().activeBook, book);
    EXPECT_EQ(session().targetSheet, previousSheet);
    EXPECT_TRUE(session().resultReady);
    EXPECT_EQ(modeless, 0);
}

TEST_F(EntryState, EditFuncforModuleClearsResultReadyBeforeShowingModal)
{
    session().resultReady = true;
    session().returnText = "left";
    wiz.bOtherModule(AutomationTrue);
    EXPECT_EQ(wiz.EditFuncforModule(), QString());
    EXPECT_EQ(modal, 1);
    // The reverse of EditFuncWiz, where the flag is still true while the picker shows.
    EXPECT_FALSE(readyWhenShown);
    EXPECT_EQ(wiz.strReturn(), "left");
    EXPECT_TRUE(session().otherModuleSet());
    // This path takes no workbook, so it records no application.
    EXPECT_EQ(session().excelApp, nullptr);
}

TEST_F(EntryState, WithoutAPickerTheShowStepIsAClearError)
{
    installPickerPresenter({});
    session().resultReady = true;
    try {
        wiz.EditFuncforModule();
        FAIL() << "no error";
    } catch (const AutomationError& e) {
        EXPECT_TRUE(e.message().contains("dialogs are not available")) << e.message().toStdString();
    }
    // Clearing comes before the show step here, so the flag is already false when the error is
    // thrown.
    EXPECT_FALSE(session().resultReady);
    session().resultReady = true;
    EXPECT_THROW(wiz.EditFuncWiz(book, ""), AutomationError);
    EXPECT_EQ(session().targetSheet, book->worksheet("Sheet1")); // steps 2 to 4 ran
    // In EditFuncWiz clearing comes after the show step, so the same error leaves the flag raised.
    EXPECT_TRUE(session().resultReady);
}

} // namespace

namespace {

// Each host application has a session of its own; what the setters hand over reaches every
// one, and strReturn gives the result of the host that ran last.
TEST_F(EntryState, EachHostHasItsSessionAndTheSettersReachEveryOne)
{
    auto otherApp = MemoryApplication::create();
    auto otherBook = otherApp->newWorkbook({"Sheet1"});
    wiz.EditFuncWiz(book, "");
    wiz.EditFuncWiz(otherBook, "");
    EXPECT_EQ(modeless, 2);
    WizardSession& mine = wiz.sessionFor(book);
    WizardSession& other = wiz.sessionFor(otherBook);
    EXPECT_NE(&mine, &other);
    EXPECT_EQ(mine.activeBook, book);
    EXPECT_EQ(other.activeBook, otherBook);
    EXPECT_EQ(other.targetSheet, otherBook->worksheet("Sheet1"));

    // Both sessions already exist, and the setter is called on a third instance, so the value must
    // travel through the shared directory.
    clsZuLogicFuncWiz(sessions).strUserid("dan");
    wiz.bOtherModule(AutomationTrue);
    for (const WizardSession* s : {&mine, &other}) {
        EXPECT_EQ(s->userId, "dan");
        EXPECT_TRUE(s->otherModuleSet());
    }
    mine.returnText = "mine";
    other.returnText = "the other's";
    EXPECT_EQ(clsZuLogicFuncWiz(sessions).strReturn(), "the other's");
    // Running the first host again makes its result the current one, and the run leaves returnText
    // as it was.
    wiz.EditFuncWiz(book, "");
    EXPECT_EQ(clsZuLogicFuncWiz(sessions).strReturn(), "mine");

    // A host nobody holds any more, whose session has no forms, is forgotten; a later host
    // starts with the facts handed over before.
    const std::size_t before = sessions.sessions().size();
    // Both the workbook and its application are released, since the host is forgotten only when
    // nobody holds it. The reference named other must not be used after this.
    otherBook.reset();
    otherApp.reset();
    (void)wiz.sessionFor(book);
    // The count is taken after another sessionFor call, and exactly one session has gone.
    EXPECT_EQ(sessions.sessions().size(), before - 1);
    auto laterApp = MemoryApplication::create();
    auto laterBook = laterApp->newWorkbook({"Sheet1"});
    EXPECT_EQ(wiz.sessionFor(laterBook).userId, "dan");
    // Facts from the setters carry over to a new host, but results do not: neither "mine" nor "the
    // other's" appears here.
    EXPECT_EQ(wiz.sessionFor(laterBook).returnText, QString());
}

} // namespace
