// Ownership of a dialog's window by the host's main window, and the form registry's rules.
#include "dialogs_fixture.h"

#include "host/WindowOwnership.h"

#include <QWindow>

namespace nlw::testing {
namespace {

// Gives each test a form that already has an owner, `before`, so a replaced, kept or restored
// owner can be told apart by pointer.
class WindowOwnership : public DialogsTest {
protected:
    void SetUp() override
    {
        DialogsTest::SetUp();
        // Asking for the id creates the native window; until then windowHandle() is null and the
        // next line would dereference it.
        form.winId();
        form.windowHandle()->setTransientParent(&before);
    }
    QWindow before;
    QWindow hostWindow;
    // Declared after both windows, so it is destroyed before the ones it may still have as
    // transient parent.
    QWidget form;
};

TEST_F(WindowOwnership, AttachReturnsTheOwnerItReplacedAndDetachPutsItBack)
{
    app->setMainWindow(&hostWindow);
    // Turned off first so that the check after attaching shows AttachToExcel switching it back on.
    app->setScreenUpdating(false);
    QWindow* previous = AttachToExcel(&form, app.get());
    EXPECT_EQ(previous, &before);
    EXPECT_EQ(form.windowHandle()->transientParent(), &hostWindow);
    EXPECT_TRUE(app->screenUpdating());
    DetachFromExcel(&form, previous);
    EXPECT_EQ(form.windowHandle()->transientParent(), &before);
}

TEST_F(WindowOwnership, WithoutAHostApplicationNothingChanges)
{
    EXPECT_EQ(FindExcelWindow(nullptr), nullptr);
    EXPECT_EQ(AttachToExcel(&form, nullptr), nullptr);
    EXPECT_EQ(form.windowHandle()->transientParent(), &before);
}

// Unlike a null application, one with no main window still replaces the owner: `before` is
// returned and the form is left with none.
TEST_F(WindowOwnership, WithoutAHostWindowTheFormHasNoOwnerUntilDetached)
{
    QWindow* previous = AttachToExcel(&form, app.get());
    EXPECT_EQ(previous, &before);
    EXPECT_EQ(form.windowHandle()->transientParent(), nullptr);
    DetachFromExcel(&form, previous);
    EXPECT_EQ(form.windowHandle()->transientParent(), &before);
}

class FormRegistryRules : public DialogsTest {};

TEST_F(FormRegistryRules, TouchingLoadsOnceAndUnloadingForgetsEverythingSetOnTheForm)
{
    auto& first = ui::form<pages::LGF05>(session());
    EXPECT_EQ(&ui::form<pages::LGF05>(session()), &first);
    first.txtLGF05Val()->setText(QStringLiteral("typed"));
    ui::unloadForm(first);
    EXPECT_FALSE(ui::isLoaded<pages::LGF05>(session()));
    auto& second = ui::form<pages::LGF05>(session());
    EXPECT_EQ(second.txtLGF05Val()->text(), QString());
    // The unloaded form is still allocated here because its deletion is deferred, so `first` can
    // be tracked until the flush destroys it.
    QPointer<QWidget> gone(&first);
    flushDeferredDeletes();
    EXPECT_TRUE(gone.isNull());
}

TEST_F(FormRegistryRules, ReloadedPageLinksToTheWorkbookEventsAgain)
{
    // Set before the page is created, since loading is what subscribes it.
    session().excelApp = app;
    auto& page = ui::form<pages::LGF03>(session());
    EXPECT_EQ(app->workbookEvents().subscriberCount(), 1);
    ui::unloadForm(page);
    EXPECT_EQ(app->workbookEvents().subscriberCount(), 0);
    ui::form<pages::LGF03>(session());
    EXPECT_EQ(app->workbookEvents().subscriberCount(), 1);
}

TEST_F(FormRegistryRules, InModuleModePagesDoNotListenToWorkbookEvents)
{
    // The application is set here as well, so the count of 0 comes from the module mode and not
    // from a missing application.
    session().excelApp = app;
    session().otherModule = AutomationTrue;
    ui::form<pages::LGF01>(session());
    EXPECT_EQ(app->workbookEvents().subscriberCount(), 0);
}

// Regression: the picker applied its Activate rule after a modal page closed, and a window
// manager then activated it as well; the second unload must not happen.
TEST_F(FormRegistryRules, APickerActivatedWhileUnloadingUnloadsOnce)
{
    auto& p = openWorksheetMode();
    int unloads = 0;
    QObject::connect(&p, &ui::Form::unloaded, [&] { ++unloads; });
    session().resultReady = true;
    p.applyActivateRule();
    QEvent activate(QEvent::WindowActivate);
    // sendEvent delivers synchronously, and `p` is still valid after its unload because no
    // deferred deletes have been flushed.
    QApplication::sendEvent(&p, &activate);
    p.applyActivateRule();
    EXPECT_EQ(unloads, 1);
    EXPECT_EQ(picker(), nullptr);
}

} // namespace
} // namespace nlw::testing
