// The demo host end to end, as a newcomer uses it: the built-in admin server, the statement
// wizard opened from the menu beside the sheet, a statement on every page kind and a UDF call
// landing in the grid, module mode once, then the saved .xlsx read back.
//
// A build without the wizard's dialogs skips these cases with the reason;
// demohost_window_test covers the host window on its own.
#include "demohost_fixture.h"

#include "entry/PickerSeam.h"

#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWindow>

namespace logicwiz::host::testing {
namespace {

QWidget* picker()
{
    return visibleWindow(QStringLiteral("frmPasteLogicFnc"));
}

template <class T> T* child(QWidget* parent, const char* name)
{
    return parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// Selects a row by its text; the list's Click handler runs as for a user's click.
bool selectRow(QListWidget* list, const QString& text)
{
    if (!list)
        return false;
    const auto items = list->findItems(text, Qt::MatchExactly);
    if (items.isEmpty())
        return false;
    list->setCurrentItem(items.first());
    return true;
}

bool chooseStatement(QWidget* p, const char* category, const char* statement)
{
    child<QTabWidget>(p, "SSTab1")->setCurrentIndex(0);
    return selectRow(child<QListWidget>(p, "funcCategory"), QString::fromLatin1(category)) &&
           selectRow(child<QListWidget>(p, "funcSubCategory"), QString::fromLatin1(statement));
}

struct PageStatement {
    const char* page;
    const char* category;
    const char* statement;
    void (*fill)(QWidget* page);
    const char* expected;
};

void setBox(QWidget* page, const char* name, const char* text)
{
    auto* box = child<QLineEdit>(page, name);
    ASSERT_NE(box, nullptr) << name;
    box->setText(QString::fromUtf8(text));
}

const PageStatement PageStatements[] = {
    {"LGF01", "Focus", "FOCUS.LEVEL",
     [](QWidget* p) {
         auto* combo = child<QComboBox>(p, "cmbValue");
         ASSERT_NE(combo, nullptr);
         combo->setEditText(QStringLiteral("PARENTS"));
     },
     "FOCUS.LEVEL=PARENTS"},
    {"LGF02", "Focus", "FOCUS",
     [](QWidget* p) {
         setBox(p, "dimName_0", "Entity");
         setBox(p, "memSet_0", "E100");
         setBox(p, "dimName_1", "Time");
         setBox(p, "memSet_1", "2025.01");
     },
     "FOCUS Entity=E100, Time=2025.01"},
    {"LGF03", "Steps", "STEP.SKIPWHEN",
     [](QWidget* p) { setBox(p, "dimName", "COUNT(Entity) = 0"); },
     "STEP.SKIPWHEN=COUNT(Entity) = 0"},
    {"LGF04", "Focus", "FOCUS.ADD",
     [](QWidget* p) {
         setBox(p, "dimName", "Account");
         setBox(p, "memSet", "REVENUE");
     },
     "FOCUS.ADD Account=REVENUE"},
    {"LGF05", "Focus", "FOCUS.KEEP", [](QWidget* p) { setBox(p, "txtLGF05Val", "QuarterScope"); },
     "FOCUS.KEEP QuarterScope"},
};

class DemoHostEndToEnd : public DemoHostTest {
protected:
    void SetUp() override
    {
        DemoHostTest::SetUp();
        if (!nlw::hasPickerPresenter())
            GTEST_SKIP() << "the wizard's dialogs are not in this build (no picker presenter)";
        if (!EmbeddedServer::available())
            GTEST_SKIP() << "this build has no stand-in admin server";
    }

    // Opens the wizard from the menu, as a user does; the picker shows beside the sheet,
    // owned by the host's main window.
    QWidget* openWizard()
    {
        action(QStringLiteral("actionStatementWizard"))->trigger();
        (void)QTest::qWaitFor([] { return picker() != nullptr; }, 5000);
        QWidget* p = picker();
        EXPECT_NE(p, nullptr) << "the statement wizard did not open";
        if (p && p->windowHandle()) {
            EXPECT_EQ(p->windowHandle()->transientParent(), window->windowHandle());
        }
        return p;
    }

    std::shared_ptr<nlw::host::MemoryWorkbook> savedAndReopened(const QString& name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(window->saveActiveAs(path));
        reopenApp = nlw::host::MemoryApplication::create();
        return reopenApp->openWorkbook(path);
    }

    std::shared_ptr<nlw::host::MemoryApplication> reopenApp;
};

TEST_F(DemoHostEndToEnd, AStatementOnEveryPageKindLandsInTheGridAndInTheSavedWorkbook)
{
    start();
    const QString serverUrl = window->connectionFacts().serverUrl;
    ASSERT_TRUE(serverUrl.startsWith(QStringLiteral("http://127.0.0.1:")))
        << serverUrl.toStdString();

    QWidget* p = openWizard();
    ASSERT_NE(p, nullptr);
    // Worksheet mode: each Paste writes at the active cell and the cell below becomes active.
    int row = 1;
    for (const PageStatement& s : PageStatements) {
        SCOPED_TRACE(s.page);
        ASSERT_TRUE(chooseStatement(p, s.category, s.statement)) << s.statement;
        child<QPushButton>(p, "cmdNext")->click();
        QWidget* page = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (page = visibleWindow(QString::fromLatin1(s.page))) != nullptr; }, 5000));
        s.fill(page);
        child<QPushButton>(page, "cmdOk")->click();
        EXPECT_EQ(cell(row, 1), QString::fromUtf8(s.expected));
        DEMOHOST_TRY_EQ(shown(row, 1), QString::fromUtf8(s.expected));
        ++row;
        EXPECT_EQ(app()->activeRow(), row);
        DEMOHOST_TRY_EQ(window->grid()->currentIndex(), window->sheetModel()->index(row - 1, 0));
        // Back to the picker for the next statement.
        child<QPushButton>(page, "cmdBack")->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return (p = picker()) != nullptr; }, 5000));
    }

    // A statement without a page (LGS01) goes straight from the picker: without a sample the
    // statement name is written as a spaced block, five rows down, and the selection moves
    // eight rows on.
    ASSERT_TRUE(chooseStatement(p, "Focus", "FOCUS.RESET"));
    child<QPushButton>(p, "cmdOk")->click();
    const int resetRow = row + 5;
    DEMOHOST_TRY_EQ(shown(resetRow, 1), QStringLiteral("FOCUS.RESET"));
    EXPECT_EQ(app()->activeRow(), row + 8);

    // Module mode once: the wizard is modal and the statement comes back to the host, which
    // shows it with Copy; nothing lands in the sheet.
    if (QWidget* open = picker())
        child<QPushButton>(open, "cmdCancel")->click();
    ASSERT_TRUE(QTest::qWaitFor([] { return picker() == nullptr; }, 5000));
    const int activeBefore = app()->activeRow();
    QString returned;
    ModalSteps steps;
    steps
        .when(QStringLiteral("frmPasteLogicFnc"),
              [](QWidget* modalPicker) {
                  ASSERT_TRUE(chooseStatement(modalPicker, "Focus", "FOCUS.KEEP"));
                  child<QPushButton>(modalPicker, "cmdNext")->click(); // the page runs modally
              })
        .when(QStringLiteral("LGF05"),
              [](QWidget* page) {
                  setBox(page, "txtLGF05Val", "ModuleScope");
                  child<QPushButton>(page, "cmdOk")->click();
              })
        .when(QStringLiteral("ModuleResultDialog"), [&returned](QWidget* dialog) {
            returned = child<QPlainTextEdit>(dialog, "moduleResultText")->toPlainText();
            child<QPushButton>(dialog, "copy")->click();
            child<QPushButton>(dialog, "close")->click();
        });
    action(QStringLiteral("actionComposeForModule"))->trigger();
    EXPECT_FALSE(steps.timedOut());
    EXPECT_TRUE(steps.finished());
    EXPECT_EQ(returned, QStringLiteral("FOCUS.KEEP ModuleScope"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("FOCUS.KEEP ModuleScope"));
    EXPECT_EQ(app()->activeRow(), activeBefore);

    // The saved file holds what the grid showed.
    auto reread = savedAndReopened(QStringLiteral("statements.xlsx"));
    auto sheet1 = reread->worksheet(QStringLiteral("Sheet1"));
    ASSERT_NE(sheet1, nullptr);
    int r = 1;
    for (const PageStatement& s : PageStatements)
        EXPECT_EQ(sheet1->cellText(r++, 1), QString::fromUtf8(s.expected)) << s.page;
    for (; r < resetRow; ++r)
        EXPECT_EQ(sheet1->cellText(r, 1), QString()) << "row " << r;
    EXPECT_EQ(sheet1->cellText(resetRow, 1), QStringLiteral("FOCUS.RESET"));
    EXPECT_EQ(sheet1->usedRowCount(), resetRow);
    EXPECT_EQ(sheet1->usedColumnCount(), 1);
}

TEST_F(DemoHostEndToEnd, ClosingTheWorkbookClosesTheWizardsWindows)
{
    start();
    QWidget* p = openWizard();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(chooseStatement(p, "Focus", "FOCUS.KEEP"));
    child<QPushButton>(p, "cmdNext")->click();
    ASSERT_TRUE(
        QTest::qWaitFor([] { return visibleWindow(QStringLiteral("LGF05")) != nullptr; }, 5000));
    ASSERT_TRUE(window->saveActiveAs(dir.filePath(QStringLiteral("close.xlsx"))));
    action(QStringLiteral("actionCloseWorkbook"))->trigger();
    EXPECT_TRUE(app()->workbooks().empty());
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return visibleTopLevels() == QStringList{QStringLiteral("DemoHostWindow")}; },
        5000))
        << visibleTopLevels().join(u',').toStdString();
}

TEST_F(DemoHostEndToEnd, ExitClosesEveryWorkbookAndTheWizardThenFinishes)
{
    start();
    window->newWorkbook();
    ASSERT_EQ(app()->workbooks().size(), 2u);
    ASSERT_NE(openWizard(), nullptr);
    int closing = 0;
    auto subscription = app()->workbookEvents().subscribeBeforeClose(
        [&closing](const std::shared_ptr<nlw::host::Workbook>&, bool&) { ++closing; });
    bool finished = false;
    QObject::connect(window.get(), &DemoHostWindow::finished, [&finished] { finished = true; });
    action(QStringLiteral("actionExit"))->trigger(); // nothing unsaved: no question
    EXPECT_TRUE(finished);
    EXPECT_EQ(closing, 2);
    EXPECT_TRUE(app()->workbooks().empty());
    EXPECT_TRUE(QTest::qWaitFor([] { return visibleTopLevels().isEmpty(); }, 5000))
        << visibleTopLevels().join(u',').toStdString();
}

TEST_F(DemoHostEndToEnd, AUdfCallFromTheBuiltInServerLandsInTheSavedWorkbook)
{
    start();
    QWidget* p = openWizard();
    ASSERT_NE(p, nullptr);
    child<QTabWidget>(p, "SSTab1")->setCurrentIndex(1);
    auto* files = child<QListWidget>(p, "funcCategoryLgl");
    auto* functions = child<QListWidget>(p, "funcSubCategoryLgl");
    ASSERT_NE(files, nullptr);
    ASSERT_NE(functions, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([files] { return files->count() > 0; }, 10000))
        << "the UDF tab lists no logic files from the built-in server";

    // The sample logic files of Finance/Budget, as the built-in server answers them.
    ASSERT_TRUE(selectRow(files, QStringLiteral("Rates.lgc")))
        << "files: " << files->count() << " first: " << files->item(0)->text().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([functions] { return functions->count() > 0; }, 10000));
    QListWidgetItem* getRate = nullptr;
    for (int i = 0; i < functions->count(); ++i) {
        if (functions->item(i)->text().contains(QStringLiteral("GetRate")))
            getRate = functions->item(i);
    }
    ASSERT_NE(getRate, nullptr);
    functions->setCurrentItem(getRate);
    child<QPushButton>(p, "cmdNextLgl")->click();
    QWidget* page = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (page = visibleWindow(QStringLiteral("LGF06"))) != nullptr; }, 10000));
    setBox(page, "txtLGF06Val", "5, 2024");
    child<QPushButton>(page, "cmdOk")->click();
    DEMOHOST_TRY_EQ(shown(1, 1), QStringLiteral("GetRate(5, 2024)"));
    EXPECT_EQ(app()->activeRow(), 2);

    auto reread = savedAndReopened(QStringLiteral("udf.xlsx"));
    EXPECT_EQ(reread->worksheet(QStringLiteral("Sheet1"))->cellText(1, 1),
              QStringLiteral("GetRate(5, 2024)"));
}

} // namespace
} // namespace logicwiz::host::testing
