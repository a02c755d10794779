// The preview line of the statement pages, typed into as a user types: after every keystroke
// it shows exactly what Paste then writes into the sheet, the sample marked as such when an
// empty input falls back to it.
#include "dialogs_fixture.h"

#include <QLabel>

namespace nlw::testing {
namespace {

struct Typing {
    const char* input; // objectName of the input control
    const char* keys;
};

struct PreviewCase {
    const char* page;
    const char* category;
    const char* statement;
    std::vector<Typing> typing;
    const char* preview;
    const char* pasted; // what lands in the sheet
};

std::ostream& operator<<(std::ostream& os, const PreviewCase& c)
{
    return os << c.page << ' ' << c.statement;
}

const PreviewCase PreviewCases[] = {
    {"LGF01",
     "Focus",
     "FOCUS.LEVEL",
     {{"cmbValue", " LEAF "}},
     "FOCUS.LEVEL=LEAF",
     "FOCUS.LEVEL=LEAF"},
    {"LGF02",
     "Focus",
     "FOCUS",
     {{"dimName_0", "Entity"}, {"memSet_0", "E100"}, {"dimName_1", "Time"}},
     "FOCUS Entity=E100",
     "FOCUS Entity=E100"},
    {"LGF03",
     "Steps",
     "STEP.SKIPWHEN",
     {{"dimName", "A + B"}},
     "STEP.SKIPWHEN=A + B",
     "STEP.SKIPWHEN=A + B"},
    {"LGF04", "Focus", "FOCUS.ADD", {{"memSet", "E1"}}, "FOCUS.ADD =E1", "FOCUS.ADD =E1"},
    {"LGF05", "Focus", "FOCUS.KEEP", {{"txtLGF05Val", "Q1"}}, "FOCUS.KEEP Q1", "FOCUS.KEEP Q1"},
    // Blanks only count as empty: the sample goes out, and the preview says so.
    {"LGF05",
     "Focus",
     "FOCUS.KEEP",
     {{"txtLGF05Val", "  "}},
     "Sample: FOCUS.KEEP QuarterScope",
     "FOCUS.KEEP QuarterScope"},
    {"LGF02",
     "Focus",
     "FOCUS",
     {},
     "Sample: FOCUS Entity=E100, Time=2025.01",
     "FOCUS Entity=E100, Time=2025.01"},
};

pages::StatementPage* loadedPage(const ui::FormRegistry& forms, const char* name)
{
    for (ui::Form* f : forms.loadedForms()) {
        if (f->objectName() == QLatin1String(name))
            return qobject_cast<pages::StatementPage*>(f);
    }
    return nullptr;
}

class PreviewLine : public DialogsTest, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(PreviewLine, ShowsWhatPasteWritesAfterEveryKeystroke)
{
    const PreviewCase& c = GetParam();
    auto& p = openWorksheetMode();
    ASSERT_TRUE(choose(p, QString::fromLatin1(c.category), QString::fromLatin1(c.statement)));
    p.cmdNext()->click();
    auto* page = loadedPage(forms(), c.page);
    ASSERT_NE(page, nullptr);
    QTRY_VERIFY(page->isVisible());
    page->activateWindow();
    QTRY_VERIFY(page->isActiveWindow());
    EXPECT_TRUE(page->txtPreview()->isReadOnly());
    EXPECT_EQ(page->lblPreview()->text(), QStringLiteral("Preview:"));

    for (const Typing& t : c.typing) {
        auto* input = ui::control(page, QString::fromLatin1(t.input));
        ASSERT_NE(input, nullptr) << t.input;
        QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(5, input->height() / 2));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // Each keystroke updates the line: it always matches the page's own Paste rule.
        for (const char* k = t.keys; *k; ++k) {
            QTest::keyClicks(focus, QString(QLatin1Char(*k)));
            EXPECT_EQ(page->txtPreview()->text(), page->previewText());
        }
    }
    EXPECT_EQ(page->txtPreview()->text(), QString::fromUtf8(c.preview));
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : page, Qt::Key_Return);
    EXPECT_EQ(cell(1, 1), QString::fromUtf8(c.pasted));
}

INSTANTIATE_TEST_SUITE_P(EveryPageKind, PreviewLine, ::testing::ValuesIn(PreviewCases));

TEST_F(DialogsTest, PreviewLineShowsTheStatementNameBeforeAnyInput)
{
    auto& p = openWorksheetMode();
    ASSERT_TRUE(choose(p, QStringLiteral("Calculation"), QStringLiteral("CALC.DIGITS")));
    p.cmdNext()->click();
    auto* page = ui::loadedForm<pages::LGF05>(session());
    ASSERT_NE(page, nullptr);
    // An empty input with a sample: the sample, marked.
    EXPECT_EQ(page->txtPreview()->text(), QStringLiteral("Sample: CALC.DIGITS 2"));
    // Going back and choosing another statement shows that statement's preview.
    page->cmdBack()->click();
    ASSERT_TRUE(choose(p, QStringLiteral("Steps"), QStringLiteral("STEP")));
    p.cmdNext()->click();
    EXPECT_EQ(ui::loadedForm<pages::LGF05>(session())->txtPreview()->text(),
              QStringLiteral("Sample: STEP Allocate"));
}

} // namespace
} // namespace nlw::testing
