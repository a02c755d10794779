// The automation class and the wizard state: one record per thread shared by every instance,
// the state steps of EditFuncWiz and EditFuncforModule, and the picker seam they show through.
#include "entry/PickerSeam.h"
#include "entry/WizardState.h"
#include "entry/clsZuLogicFuncWiz.h"
#include "host/memory/MemoryApplication.h"

#include <gtest/gtest.h>

#include <thread>

using namespace nlw;
using namespace nlw::host;

namespace {

// Counts how the picker was asked to show, and what the state held at that moment.
class EntryState : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record belongs to the thread and not to the fixture, so a value left by an earlier
        // test on this thread would still be there without this reset.
        wizardState() = WizardState();
        // The first callback stands for the modeless show and the second for the modal one. Both
        // capture this, so TearDown has to uninstall them before the fixture is destroyed.
        installPickerPresenter({[this] {
                                    ++modeless;
                                    readyWhenShown = wizardState().resultReady;
                                },
                                [this] {
                                    ++modal;
                                    readyWhenShown = wizardState().resultReady;
                                }});
        app = MemoryApplication::create();
        book = app->newWorkbook({"Sheet1", "Sheet2"});
    }
    void TearDown() override
    {
        installPickerPresenter({});
        wizardState() = WizardState();
    }

    int modeless = 0;
    int modal = 0;
    // Starts true so that a test expecting false can pass only if a callback has really copied the
    // flag.
    bool readyWhenShown = true;
    std::shared_ptr<MemoryApplication> app;
    std::shared_ptr<MemoryWorkbook> book;
    clsZuLogicFuncWiz wiz;
};

TEST_F(EntryState, InstancesShareOneRecordAndStrReturnStartsEmpty)
{
    EXPECT_EQ(wiz.strReturn(), QString());
    // The setters are spread over two instances on purpose: a value kept in the object instead of
    // the shared record would be missing below.
    clsZuLogicFuncWiz other;
    wiz.strUserid("user1");
    other.strAppset("set");
    other.SetWebServer("http://127.0.0.1:1");
    wiz.strSelectApp("app");
    EXPECT_EQ(wizardState().userId, "user1");
    EXPECT_EQ(wizardState().appSet, "set");
    EXPECT_EQ(wizardState().serverUrl, "http://127.0.0.1:1");
    EXPECT_EQ(wizardState().selectedApp, "app");
    wizardState().returnText = "stmt";
    EXPECT_EQ(other.strReturn(), "stmt");
    EXPECT_EQ(clsZuLogicFuncWiz().strReturn(), "stmt"); // the state outlives instances
}

TEST_F(EntryState, TwoThreadsSeeTwoRecords)
{
    wiz.strUserid("main");
    QString seenInThread;
    QString afterSetInThread;
    // Inside the worker wizardState() resolves to the worker's own record. The two strings are
    // captured by reference and may be read only after join().
    std::thread worker([&] {
        seenInThread = wizardState().userId;
        clsZuLogicFuncWiz().strUserid("worker");
        afterSetInThread = wizardState().userId;
    });
    worker.join();
    // Empty and not "main": the new thread starts with a fresh record, not a copy of the
    // creator's.
    EXPECT_EQ(seenInThread, QString());
    EXPECT_EQ(afterSetInThread, "worker");
    EXPECT_EQ(wizardState().userId, "main");
}

TEST_F(EntryState, OtherModuleKeepsTheValueAndOnlyMinusOneCountsAsSet)
{
    // The number is stored as given, so 5 reads back as 5, yet 1 and 5 do not count as set
    // although C++ would treat both as true.
    for (AutomationBool value : {AutomationBool(1), AutomationBool(0), AutomationBool(5)}) {
        wiz.bOtherModule(value);
        EXPECT_EQ(wizardState().otherModule, value);
        EXPECT_FALSE(wizardState().otherModuleSet());
    }
    wiz.bOtherModule(AutomationTrue);
    EXPECT_TRUE(wizardState().otherModuleSet());
}

TEST_F(EntryState, EditFuncWizWithoutWorkbookDoesNothing)
{
    // The flag is raised as a marker: had the call gone on to the step that clears it, it would be
    // false afterwards.
    wizardState().resultReady = true;
    EXPECT_EQ(wiz.EditFuncWiz(nullptr, "x"), QString());
    EXPECT_TRUE(wizardState().resultReady);
    EXPECT_EQ(modeless, 0);
    EXPECT_EQ(wizardState().activeBook, nullptr);
}

TEST_F(EntryState, EditFuncWizRecordsTheWorkbookAndShowsThePickerModeless)
{
    book->activateSheet("Sheet2");
    wizardState().resultReady = true;
    for (const char* exlYn : {"", "Y", "anything"}) {
        // Raised again in each round because the previous call has cleared it; otherwise
        // readyWhenShown would be false from the second round on.
        wizardState().resultReady = true;
        EXPECT_EQ(wiz.EditFuncWiz(book, exlYn), QString());
        EXPECT_TRUE(readyWhenShown); // ResultReady is cleared after the picker is shown
        EXPECT_EQ(wizardState().excelApp, app);
        EXPECT_EQ(wizardState().activeBook, book);
        EXPECT_EQ(wizardState().targetSheet, book->worksheet("Sheet2"));
        EXPECT_FALSE(wizardState().resultReady);
    }
    EXPECT_EQ(modeless, 3);
    EXPECT_EQ(modal, 0);
}

TEST_F(EntryState, EditFuncWizOnAChartSheetFailsAfterRecordingApplicationAndBook)
{
    auto previousSheet = book->worksheet("Sheet1");
    // A sheet planted as a marker: finding it unchanged at the end shows that the failing call
    // never reached the assignment of the target sheet.
    wizardState().targetSheet = previousSheet;
    wizardState().resultReady = true;
    book->addChartSheet("Chart1");
    book->activateSheet("Chart1");
    try {
        wiz.EditFuncWiz(book, "");
        FAIL() << "no error";
    } catch (const AutomationError& e) {
        EXPECT_TRUE(e.message().contains("not a worksheet")) << e.message().toStdString();
    }
    EXPECT_EQ(wizardState().excelApp, app);
    EXPECT_EQ(wizardState().activeBook, book);
    EXPECT_EQ(wizardState().targetSheet, previousSheet);
    EXPECT_TRUE(wizardState().resultReady);
    EXPECT_EQ(modeless, 0);
}

TEST_F(EntryState, EditFuncforModuleClearsResultReadyBeforeShowingModal)
{
    wizardState().resultReady = true;
    wizardState().returnText = "left";
    wiz.bOtherModule(AutomationTrue);
    EXPECT_EQ(wiz.EditFuncforModule(), QString());
    EXPECT_EQ(modal, 1);
    // The reverse of EditFuncWiz: here the flag is already down when the picker appears.
    EXPECT_FALSE(readyWhenShown);
    EXPECT_EQ(wiz.strReturn(), "left");
    EXPECT_TRUE(wizardState().otherModuleSet());
    EXPECT_EQ(wizardState().excelApp, nullptr);
}

TEST_F(EntryState, WithoutAPickerTheShowStepIsAClearError)
{
    installPickerPresenter({});
    wizardState().resultReady = true;
    try {
        wiz.EditFuncforModule();
        FAIL() << "no error";
    } catch (const AutomationError& e) {
        EXPECT_TRUE(e.message().contains("dialogs are not available")) << e.message().toStdString();
    }
    // Clearing comes before showing in this method, so the flag stays down even though the show
    // step threw.
    EXPECT_FALSE(wizardState().resultReady);
    wizardState().resultReady = true;
    EXPECT_THROW(wiz.EditFuncWiz(book, ""), AutomationError);
    EXPECT_EQ(wizardState().targetSheet, book->worksheet("Sheet1")); // steps 2 to 4 ran
    // EditFuncWiz clears the flag after the show step, so the exception leaves it raised.
    EXPECT_TRUE(wizardState().resultReady);
}

} // namespace
