// What assistive technology sees of the wizard: every form walked through Qt's accessibility
// interface has no control that can take the focus without a name, and the description panes
// expose the page they show as text.
#include "dialogs_fixture.h"

#include "ui/BrowserView.h"

#include <QAccessible>
#include <QAccessibleTextInterface>

namespace nlw::testing {
namespace {

// The focusable controls without a name below an accessible object, by objectName. The
// entries of a list are its data, not controls (an empty entry is a specified one).
void collectUnnamed(QAccessibleInterface* iface, QStringList& unnamed, int depth = 0)
{
    if (!iface || depth > 30)
        return;
    const QAccessible::State state = iface->state();
    QObject* o = iface->object();
    if (o && state.focusable && !state.invisible && iface->text(QAccessible::Name).isEmpty())
        unnamed << o->objectName() + QLatin1Char('/') + o->metaObject()->className();
    for (int i = 0; i < iface->childCount(); ++i)
        collectUnnamed(iface->child(i), unnamed, depth + 1);
}

class Accessibility : public DialogsTest {};

TEST_F(Accessibility, EveryFocusableControlOfEveryFormHasAName)
{
    auto& p = openWorksheetMode();
    // LGF02 with rows beyond row 0, shown as the user sees it.
    ASSERT_TRUE(choose(p, QStringLiteral("Focus"), QStringLiteral("FOCUS")));
    p.cmdNext()->click();
    std::vector<ui::Form*> loaded = forms().loadedForms();
    ASSERT_EQ(loaded.size(), 7u);
    int walked = 0;
    for (ui::Form* form : loaded) {
        form->show(); // hidden forms report every control as invisible
        QStringList unnamed;
        collectUnnamed(QAccessible::queryAccessibleInterface(form), unnamed);
        EXPECT_TRUE(unnamed.isEmpty())
            << form->objectName().toStdString() << ": " << unnamed.join(u',').toStdString();
        // Both tabs of the picker are walked.
        if (auto* picker = qobject_cast<picker::frmPasteLogicFnc*>(form)) {
            picker->SSTab1()->setCurrentIndex(0);
            unnamed.clear();
            collectUnnamed(QAccessible::queryAccessibleInterface(form), unnamed);
            EXPECT_TRUE(unnamed.isEmpty()) << "statement tab: " << unnamed.join(u',').toStdString();
        }
        ++walked;
    }
    EXPECT_EQ(walked, 7);
}

TEST_F(Accessibility, NamesComeFromTheCaptionsOfTheLabels)
{
    auto& p = openWorksheetMode();
    const struct {
        QWidget* control;
        const char* name;
    } cases[] = {
        {p.funcCategory(), "Statement category:"},
        {p.funcSubCategory(), "Statement name:"},
        {p.lbdetail(), "Statement description:"},
        {p.txtSearch(), "Find:"},
        {p.cmdEdit(), "Edit Cell"},
        {p.cmdNext(), "Next"},
    };
    for (const auto& c : cases) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(c.control);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(c.name))
            << c.control->objectName().toStdString();
    }
    ASSERT_TRUE(choose(p, QStringLiteral("Focus"), QStringLiteral("FOCUS.ADD")));
    p.cmdNext()->click();
    auto& page = ui::form<pages::LGF04>(session());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(page.dimName())->text(QAccessible::Name),
              QStringLiteral("Value :"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(page.memSet())->text(QAccessible::Name),
              QStringLiteral("Member"));
}

TEST_F(Accessibility, TheDescriptionPaneExposesItsText)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("desc.htm"));
    nlw::testing::writeFile(file, "<html><body><p>FOCUS narrows the data.</p></body></html>");
    auto& p = openWorksheetMode();
    QSignalSpy loaded(p.lbdetail(), &ui::BrowserView::documentComplete);
    p.lbdetail()->navigate(file);
    ASSERT_TRUE(loaded.wait(5000));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(p.lbdetail());
    ASSERT_NE(iface, nullptr);
    QAccessibleTextInterface* text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text(0, text->characterCount()).contains(QStringLiteral("narrows the data")));
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Statement description:"));
}

} // namespace
} // namespace nlw::testing
