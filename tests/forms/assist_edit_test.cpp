// Edit Cell, from the picker's button and Ctrl+E: the statement in the active cell reopens on
// its page with its values filled in, and Paste writes over that same cell; texts no page can
// have written, texts of no statement and statements without a page say so.
#include "udf_fixture.h"

#include "UserInput.h"

#include <QMessageBox>

namespace nlw::testing {
namespace {

struct EditCase {
    const char* page;
    const char* text;                                        // in the active cell
    std::vector<std::pair<const char*, const char*>> inputs; // objectName, text
};

std::ostream& operator<<(std::ostream& os, const EditCase& c)
{
    return os << c.page << " '" << c.text << "'";
}

QString inputText(QWidget* page, const char* name)
{
    QWidget* w = ui::control(page, QString::fromLatin1(name));
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    if (auto* box = qobject_cast<QLineEdit*>(w))
        return box->text();
    ADD_FAILURE() << "no input " << name;
    return QString();
}

pages::StatementPage* visiblePage()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* page = qobject_cast<pages::StatementPage*>(w);
        if (page && page->isVisible() && !page->isUnloading())
            return page;
    }
    return nullptr;
}

const EditCase EditCases[] = {
    {"LGF01", "FOCUS.LEVEL=LEAF", {{"cmbValue", "LEAF"}}},
    {"LGF02",
     "FOCUS Entity=E100, Time=2025.01",
     {{"dimName_0", "Entity"},
      {"memSet_0", "E100"},
      {"dimName_1", "Time"},
      {"memSet_1", "2025.01"},
      {"dimName_2", ""}}},
    {"LGF03", "STEP.SKIPWHEN=COUNT(Entity) = 0", {{"dimName", "COUNT(Entity) = 0"}}},
    // The longest name that begins the text: FOCUS.ADD, not FOCUS.
    {"LGF04", "FOCUS.ADD Account=REVENUE", {{"dimName", "Account"}, {"memSet", "REVENUE"}}},
    {"LGF05", "CALC.DIGITS 3", {{"txtLGF05Val", "3"}}},
};

class EditCellTest : public UdfTest {
protected:
    picker::frmPasteLogicFnc& openOn(const QString& text)
    {
        book->activeWorksheet()->setCellText(2, 3, text);
        app->selectCell(2, 3);
        auto& p = openWorksheetMode();
        p.activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return p.isActiveWindow(); }, 2000));
        return p;
    }
};

class EditCell : public EditCellTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditCell, ReopensThePageWithTheValuesAndPasteWritesOverTheCell)
{
    const EditCase& c = GetParam();
    auto& p = openOn(QString::fromUtf8(c.text));
    QTest::keyClick(&p, Qt::Key_E, Qt::ControlModifier);
    pages::StatementPage* page = visiblePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), QString::fromLatin1(c.page));
    EXPECT_FALSE(p.isVisible());
    for (const auto& [name, text] : c.inputs)
        EXPECT_EQ(inputText(page, name), QString::fromUtf8(text)) << name;
    // Paste would write the cell's text back unchanged.
    EXPECT_EQ(page->txtPreview()->text(), QString::fromUtf8(c.text));

    // The user moves elsewhere in the sheet meanwhile: Paste still goes to the edited cell.
    app->selectCell(7, 1);
    page->cmdOk()->click();
    page->cmdOk()->click();
    EXPECT_EQ(cell(2, 3), QString::fromUtf8(c.text));
    EXPECT_EQ(cell(3, 3), QString());
    EXPECT_EQ(cell(7, 1), QString());
}

INSTANTIATE_TEST_SUITE_P(EveryPageKind, EditCell, ::testing::ValuesIn(EditCases));

// Texts as people type them: blanks around the separator, the name in another case. The page
// opens filled in, and Paste writes the text as the page composes it.
struct LooseEditCase {
    const char* page;
    const char* text;
    std::vector<std::pair<const char*, const char*>> inputs;
    const char* pasted;
};

std::ostream& operator<<(std::ostream& os, const LooseEditCase& c)
{
    return os << c.page << " '" << c.text << "'";
}

const LooseEditCase LooseEditCases[] = {
    {"LGF01", "CALC.ROUND =HALF_UP", {{"cmbValue", "HALF_UP"}}, "CALC.ROUND=HALF_UP"},
    {"LGF02",
     "FOCUS Entity = E1",
     {{"dimName_0", "Entity"}, {"memSet_0", "E1"}},
     "FOCUS Entity=E1"},
    {"LGF02", "focus entity=E1", {{"dimName_0", "entity"}, {"memSet_0", "E1"}}, "FOCUS entity=E1"},
    {"LGF04",
     "focus.add Account = REVENUE",
     {{"dimName", "Account"}, {"memSet", "REVENUE"}},
     "FOCUS.ADD Account=REVENUE"},
};

class LooseEditCell : public EditCellTest, public ::testing::WithParamInterface<LooseEditCase> {};

TEST_P(LooseEditCell, ReadsTheTextAsThePageWouldHaveWrittenIt)
{
    const LooseEditCase& c = GetParam();
    auto& p = openOn(QString::fromUtf8(c.text));
    // Edit Cell clicked where it is drawn.
    QTest::mouseClick(p.cmdEdit(), Qt::LeftButton, {}, p.cmdEdit()->rect().center());
    pages::StatementPage* page = visiblePage();
    // Without the fix: no statement recognised, or the page opened with empty inputs.
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objectName(), QString::fromLatin1(c.page));
    for (const auto& [name, text] : c.inputs)
        EXPECT_EQ(inputText(page, name), QString::fromUtf8(text)) << name;
    EXPECT_EQ(page->txtPreview()->text(), QString::fromUtf8(c.pasted));
    ASSERT_TRUE(test::activate(page));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(cell(2, 3), QString::fromUtf8(c.pasted));
}

INSTANTIATE_TEST_SUITE_P(AsPeopleWriteThem, LooseEditCell, ::testing::ValuesIn(LooseEditCases));

TEST_F(EditCell, AChangedValueReplacesTheCellsStatement)
{
    auto& p = openOn(QStringLiteral("FOCUS.KEEP Q1"));
    p.cmdEdit()->click();
    auto* page = ui::loadedForm<pages::LGF05>(session());
    ASSERT_TRUE(page && page->isVisible());
    QTest::keyClick(page->txtLGF05Val(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(page->txtLGF05Val(), QStringLiteral("Q2"));
    QTest::keyClick(page->txtLGF05Val(), Qt::Key_Return);
    EXPECT_EQ(cell(2, 3), QStringLiteral("FOCUS.KEEP Q2"));
    // A statement opened by Next afterwards pastes at the active cell again.
    page->cmdBack()->click();
    ASSERT_TRUE(choose(p, QStringLiteral("Focus"), QStringLiteral("FOCUS.KEEP")));
    p.cmdNext()->click();
    app->selectCell(9, 1);
    ui::loadedForm<pages::LGF05>(session())->txtLGF05Val()->setText(QStringLiteral("Q3"));
    ui::loadedForm<pages::LGF05>(session())->cmdOk()->click();
    EXPECT_EQ(cell(9, 1), QStringLiteral("FOCUS.KEEP Q3"));
    EXPECT_EQ(cell(2, 3), QStringLiteral("FOCUS.KEEP Q2"));
}

struct RefusedCase {
    const char* text;
    const char* message;
    const char* page; // what opens afterwards, or nullptr
};

TEST_F(EditCell, SaysWhyWhenTheTextIsNoStatementOfAPage)
{
    const RefusedCase cases[] = {
        // A statement no inputs of its page compose: the page opens with empty inputs.
        {"FOCUS.ADD Account", "The active cell's text cannot come from the page of FOCUS.ADD.",
         "LGF04"},
        {"hello", "The active cell holds no statement of the catalogue and no function", nullptr},
        {"", "The active cell holds no statement of the catalogue and no function", nullptr},
        {"STEP.END", "STEP.END has no page: there is nothing to edit.", nullptr},
        // A call of a function this application's files do not have.
        {"NoSuch(1)", "The active cell holds no statement of the catalogue and no function",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto& p = openOn(QString::fromUtf8(c.text));
        QString said;
        ModalDriver driver;
        driver.when(QStringLiteral("EditCellMessage"), [&said](QWidget* w) {
            said = static_cast<QMessageBox*>(w)->text();
            static_cast<QMessageBox*>(w)->accept();
        });
        p.cmdEdit()->click();
        EXPECT_TRUE(driver.finished());
        EXPECT_TRUE(said.startsWith(QString::fromUtf8(c.message))) << said.toStdString();
        pages::StatementPage* page = visiblePage();
        if (c.page) {
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->objectName(), QString::fromLatin1(c.page));
            EXPECT_EQ(inputText(page, "dimName"), QString());
            EXPECT_EQ(inputText(page, "memSet"), QString());
        } else {
            EXPECT_EQ(page, nullptr);
            EXPECT_TRUE(p.isVisible());
        }
        forms().unloadAll();
        flushDeferredDeletes();
    }
}

// A cell longer than an input takes would come back cut: Edit Cell says so and opens nothing.
// One exactly as long opens whole, and Paste writes it back unchanged.
TEST_F(EditCell, ACellLongerThanAnInputTakesOpensNothing)
{
    const QString name = QStringLiteral("CALC.DIGITS ");
    const QString tooLong = name + QString(40000 - name.size(), u'7');
    auto& p = openOn(tooLong);
    QString said;
    ModalDriver driver;
    driver.when(QStringLiteral("EditCellMessage"), [&said](QWidget* w) {
        said = static_cast<QMessageBox*>(w)->text();
        QTest::keyClick(w, Qt::Key_Return);
    });
    QTest::keyClick(&p, Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(said, QStringLiteral("The active cell's text is too long to edit: it has 40000 "
                                   "characters, and a page takes at most 32767."));
    EXPECT_EQ(visiblePage(), nullptr);
    EXPECT_TRUE(p.isVisible());
    EXPECT_EQ(cell(2, 3), tooLong);

    const QString longest = name + QString(pages::MaxInputLength - name.size(), u'7');
    book->activeWorksheet()->setCellText(2, 3, longest);
    // Back in the picker (the offscreen platform gives no window the activation back).
    p.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.isActiveWindow(); }, 2000));
    QTest::keyClick(&p, Qt::Key_E, Qt::ControlModifier);
    auto* page = ui::loadedForm<pages::LGF05>(session());
    ASSERT_TRUE(page && page->isVisible());
    EXPECT_EQ(page->txtLGF05Val()->text().size(), pages::MaxInputLength - name.size());
    QTest::keyClick(page->txtLGF05Val(), Qt::Key_Return);
    EXPECT_EQ(cell(2, 3), longest);
}

TEST_F(EditCell, AFunctionCallReopensTheFunctionPage)
{
    startAdminServer();
    auto& p = openOn(QStringLiteral("YearTotal(2025)"));
    p.cmdEdit()->click();
    auto* page = ui::loadedForm<pages::LGF06>(session());
    ASSERT_TRUE(page && page->isVisible());
    EXPECT_EQ(ui::caption(page->frmSet()), QStringLiteral("YearTotal"));
    EXPECT_EQ(page->txtLGF06Val()->text(), QStringLiteral("2025"));
    EXPECT_EQ(session().logicHelpPage, QStringLiteral("YEARTOTAL.HTM"));
    page->txtLGF06Val()->setText(QStringLiteral("2026"));
    page->cmdOk()->click();
    EXPECT_EQ(cell(2, 3), QStringLiteral("YearTotal(2026)"));
}

TEST_F(EditCell, ModuleModeHandsTheEditedStatementBack)
{
    book->activeWorksheet()->setCellText(1, 1, QStringLiteral("CALC.DIGITS 3"));
    // The host's application, known from an earlier call in worksheet mode.
    session().excelApp = app;
    ModalDriver driver;
    driver
        .when(QStringLiteral("frmPasteLogicFnc"),
              [](QWidget* w) { static_cast<picker::frmPasteLogicFnc*>(w)->cmdEdit()->click(); })
        .when(QStringLiteral("LGF05"), [](QWidget* w) {
            auto* page = static_cast<pages::LGF05*>(w);
            EXPECT_EQ(page->txtLGF05Val()->text(), QStringLiteral("3"));
            page->txtLGF05Val()->setText(QStringLiteral("4"));
            page->cmdOk()->click();
        });
    wizard.bOtherModule(AutomationTrue);
    wizard.EditFuncforModule();
    EXPECT_FALSE(driver.timedOut());
    EXPECT_EQ(wizard.strReturn(), QStringLiteral("CALC.DIGITS 4"));
    EXPECT_EQ(cell(1, 1), QStringLiteral("CALC.DIGITS 3"));
}

} // namespace
} // namespace nlw::testing
