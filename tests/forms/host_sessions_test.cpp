// Two host windows on one thread, each with its own application and wizard: their pickers, pages,
// values and results are their own, a second EditFuncWiz for one window brings that window's page
// forward and leaves the other's alone, and closing one window's workbook ends only that wizard.
// The facts the host hands over still reach both, as every instance on the thread shares them.
#include "dialogs_fixture.h"

#include <QMainWindow>

namespace nlw::testing {
namespace {

using test::activate;
using test::clickButton;
using test::clickRow;
using test::clickTab;
using test::rowOf;
using test::type;

class HostSessions : public DialogsTest {
protected:
    // A host with a main window of its own, shown as a spreadsheet's window is.
    struct Host {
        std::unique_ptr<QMainWindow> window;
        std::shared_ptr<host::MemoryApplication> app;
        std::shared_ptr<host::MemoryWorkbook> book;
    };

    void SetUp() override
    {
        DialogsTest::SetUp();
        for (Host* h : {&first, &second}) {
            h->window = std::make_unique<QMainWindow>();
            h->window->resize(640, 480);
            h->window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(h->window.get()));
            h->app = host::MemoryApplication::create();
            h->app->setMainWindow(h->window->windowHandle());
            h->book = h->app->newWorkbook({QStringLiteral("Sheet1")});
        }
        first.window->setWindowTitle(QStringLiteral("first host"));
        second.window->setWindowTitle(QStringLiteral("second host"));
    }

    void TearDown() override
    {
        // The hosts' windows are not the wizard's: out of sight before the check that none of
        // the wizard's stays open.
        for (Host* h : {&first, &second}) {
            if (h->window)
                h->window->hide();
        }
        DialogsTest::TearDown();
        for (Host* h : {&first, &second})
            h->window.reset();
    }

    WizardSession& sessionOf(const Host& h) const { return wizard.sessionFor(h.book); }
    picker::frmPasteLogicFnc* pickerOf(const Host& h) const
    {
        return ui::loadedForm<picker::frmPasteLogicFnc>(sessionOf(h));
    }
    pages::LGF05* pageOf(const Host& h) const { return ui::loadedForm<pages::LGF05>(sessionOf(h)); }

    // F3 in the host: EditFuncWiz for its workbook, in worksheet mode.
    picker::frmPasteLogicFnc* openWizard(const Host& h)
    {
        wizard.bOtherModule(AutomationFalse);
        wizard.EditFuncWiz(h.book, QString());
        picker::frmPasteLogicFnc* p = pickerOf(h);
        if (p)
            test::waitUntilFramed(p);
        return p;
    }

    // On the Logic tab, by clicks: Focus, FOCUS.KEEP, Next; then the value typed into the page.
    pages::LGF05* composeKeep(const Host& h, const QString& value)
    {
        picker::frmPasteLogicFnc* p = pickerOf(h);
        EXPECT_NE(p, nullptr);
        if (!p || !activate(p))
            return nullptr;
        clickTab(p->SSTab1(), 0);
        clickRow(p->funcCategory(), rowOf(p->funcCategory(), QStringLiteral("Focus")));
        clickRow(p->funcSubCategory(), rowOf(p->funcSubCategory(), QStringLiteral("FOCUS.KEEP")));
        clickButton(p->cmdNext());
        pages::LGF05* page = pageOf(h);
        EXPECT_NE(page, nullptr);
        if (!page || !activate(page))
            return nullptr;
        type(value);
        return page;
    }

    static QString cellOf(const Host& h, int row, int column)
    {
        return h.book->activeWorksheet()->cellText(row, column);
    }

    Host first;
    Host second;
};

TEST_F(HostSessions, EachHostWindowHasItsOwnWizardAndClosingOneLeavesTheOther)
{
    picker::frmPasteLogicFnc* firstPicker = openWizard(first);
    ASSERT_NE(firstPicker, nullptr);
    pages::LGF05* firstPage = composeKeep(first, QStringLiteral("East"));
    ASSERT_NE(firstPage, nullptr);

    // F3 in the second window: a picker of its own, owned by that window, while the first
    // window's page stays open with its value.
    picker::frmPasteLogicFnc* secondPicker = openWizard(second);
    ASSERT_NE(secondPicker, nullptr);
    EXPECT_NE(secondPicker, firstPicker);
    EXPECT_TRUE(secondPicker->isVisible());
    EXPECT_TRUE(firstPage->isVisible());
    EXPECT_EQ(firstPicker->windowHandle()->transientParent(), first.window->windowHandle());
    EXPECT_EQ(secondPicker->windowHandle()->transientParent(), second.window->windowHandle());
    pages::LGF05* secondPage = composeKeep(second, QStringLiteral("West"));
    ASSERT_NE(secondPage, nullptr);
    EXPECT_NE(secondPage, firstPage);
    EXPECT_EQ(firstPage->txtLGF05Val()->text(), QStringLiteral("East"));
    EXPECT_EQ(secondPage->txtLGF05Val()->text(), QStringLiteral("West"));

    // Each Paste lands in its own window's sheet.
    clickButton(secondPage->cmdOk());
    EXPECT_EQ(cellOf(second, 1, 1), QStringLiteral("FOCUS.KEEP West"));
    EXPECT_EQ(cellOf(first, 1, 1), QString());
    ASSERT_TRUE(activate(firstPage));
    clickButton(firstPage->cmdOk());
    EXPECT_EQ(cellOf(first, 1, 1), QStringLiteral("FOCUS.KEEP East"));
    EXPECT_EQ(cellOf(second, 2, 1), QString());

    // F3 again in the first window brings its own page forward; the second's stays as it is.
    wizard.EditFuncWiz(first.book, QString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == firstPage; }, 5000));
    EXPECT_FALSE(firstPicker->isVisible());
    EXPECT_TRUE(secondPage->isVisible());

    // The first window's workbook closes: its wizard ends, the second's keeps its page and value.
    QPointer<pages::LGF05> firstGone(firstPage);
    QPointer<picker::frmPasteLogicFnc> firstPickerGone(firstPicker);
    ASSERT_TRUE(first.app->closeWorkbook(first.book));
    flushDeferredDeletes();
    EXPECT_TRUE(firstGone.isNull());
    EXPECT_TRUE(firstPickerGone.isNull());
    EXPECT_EQ(pickerOf(first), nullptr);
    ASSERT_NE(pageOf(second), nullptr);
    EXPECT_TRUE(secondPage->isVisible());
    EXPECT_EQ(secondPage->txtLGF05Val()->text(), QStringLiteral("West"));
    ASSERT_TRUE(activate(secondPage));
    QTest::keyClicks(secondPage->txtLGF05Val(), QStringLiteral("er"));
    clickButton(secondPage->cmdOk());
    EXPECT_EQ(cellOf(second, 2, 1), QStringLiteral("FOCUS.KEEP Wester"));
}

TEST_F(HostSessions, ResultsStayWithTheirWindowAndFactsReachBoth)
{
    ASSERT_NE(openWizard(first), nullptr);
    pages::LGF05* firstPage = composeKeep(first, QStringLiteral("East"));
    ASSERT_NE(firstPage, nullptr);
    ASSERT_NE(openWizard(second), nullptr);
    pages::LGF05* secondPage = composeKeep(second, QStringLiteral("West"));
    ASSERT_NE(secondPage, nullptr);

    // A fact handed over by any instance reaches both wizards.
    clsZuLogicFuncWiz(sessions).strUserid(QStringLiteral("carol"));
    EXPECT_EQ(sessionOf(first).userId, QStringLiteral("carol"));
    EXPECT_EQ(sessionOf(second).userId, QStringLiteral("carol"));

    // Handed back instead of pasted: the second's result is its own; the first keeps its page
    // and has no result.
    wizard.bOtherModule(AutomationTrue);
    ASSERT_TRUE(activate(secondPage));
    clickButton(secondPage->cmdOk());
    flushDeferredDeletes();
    EXPECT_EQ(sessionOf(second).returnText, QStringLiteral("FOCUS.KEEP West"));
    EXPECT_TRUE(sessionOf(second).resultReady);
    EXPECT_EQ(sessionOf(first).returnText, QString());
    EXPECT_FALSE(sessionOf(first).resultReady);
    EXPECT_EQ(pageOf(second), nullptr);
    EXPECT_TRUE(firstPage->isVisible());
    EXPECT_EQ(firstPage->txtLGF05Val()->text(), QStringLiteral("East"));
    // strReturn is the run of the window that ran last, on any instance.
    EXPECT_EQ(clsZuLogicFuncWiz(sessions).strReturn(), QStringLiteral("FOCUS.KEEP West"));
    EXPECT_EQ(cellOf(second, 1, 1), QString());

    // The first window's Cancel clears its own result only.
    ASSERT_TRUE(activate(firstPage));
    clickButton(firstPage->cmdCancel());
    flushDeferredDeletes();
    EXPECT_EQ(sessionOf(second).returnText, QStringLiteral("FOCUS.KEEP West"));
}

} // namespace
} // namespace nlw::testing
