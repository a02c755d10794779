// The forms' looks that a person would notice: no two controls overlap, every control lies
// inside its container, captions fit their buttons, and LGF06's own shape.
#include "dialogs_fixture.h"

#include "ui/BrowserView.h"
#include "ui/Twips.h"

#include <QFontMetrics>

namespace nlw::testing {
namespace {

QList<QWidget*> shownChildren(QWidget* parent, QWidget* form)
{
    QList<QWidget*> children;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && w->isVisibleTo(form))
            children << w;
    }
    return children;
}

// Siblings must not overlap; children must lie inside their parent. Viewport and canvas of
// LGF02 scroll on purpose and are not checked below the frame.
void checkLayout(QWidget* form, QWidget* parent)
{
    const QList<QWidget*> children = shownChildren(parent, form);
    for (int i = 0; i < children.size(); ++i) {
        QWidget* a = children[i];
        // Command1 lies below the client area on purpose, out of sight.
        if (parent->objectName() != QLatin1String("Picture2") &&
            a->objectName() != QLatin1String("Command1")) {
            EXPECT_TRUE(parent->rect().contains(a->geometry()))
                << form->objectName().toStdString() << ": " << a->objectName().toStdString()
                << " leaves " << parent->objectName().toStdString();
        }
        for (int j = i + 1; j < children.size(); ++j) {
            EXPECT_FALSE(a->geometry().intersects(children[j]->geometry()))
                << form->objectName().toStdString() << ": " << a->objectName().toStdString()
                << " overlaps " << children[j]->objectName().toStdString();
        }
        if (auto* button = qobject_cast<QPushButton*>(a)) {
            QString shown = button->text();
            shown.remove(u'&');
            EXPECT_LE(button->fontMetrics().horizontalAdvance(shown) + 8, button->width())
                << form->objectName().toStdString() << ": " << shown.toStdString();
        }
        if (qobject_cast<QTabWidget*>(a)) {
            auto* tabs = static_cast<QTabWidget*>(a);
            for (int t = 0; t < tabs->count(); ++t)
                checkLayout(form, tabs->widget(t));
        } else if (!a->children().isEmpty()) {
            checkLayout(form, a);
        }
    }
}

class DialogsLayout : public DialogsTest {};

TEST_F(DialogsLayout, NoControlOverlapsAnotherOrLeavesItsContainer)
{
    auto& p = openWorksheetMode();
    ASSERT_TRUE(choose(p, QStringLiteral("Focus"), QStringLiteral("FOCUS")));
    p.cmdNext()->click(); // LGF02 with its rows built
    std::vector<ui::Form*> loaded = forms().loadedForms();
    ASSERT_EQ(loaded.size(), 7u);
    for (ui::Form* form : loaded) {
        // A button row under the statement frame: the input row fits in its frame, too.
        checkLayout(form, form);
    }
}

TEST_F(DialogsLayout, TheFunctionPageHasItsOwnShape)
{
    auto& page = ui::form<pages::LGF06>(session());
    // The design grows by the preview row under the buttons.
    EXPECT_EQ(page.size(),
              QSize(ui::twipsToPixelsX(9105), ui::twipsToPixelsY(4425 + pages::PreviewRowTwips)));
    EXPECT_NE(page.minimumSize(), page.maximumSize()); // a sizable border
    EXPECT_EQ(page.lbdetail()->objectName(), QStringLiteral("lbdetailLgl"));
    EXPECT_EQ(page.txtEqu(), nullptr);
    EXPECT_NE(page.txtLGF06Val(), nullptr);
    EXPECT_FALSE(page.cmdSample()->isVisibleTo(&page));
    EXPECT_GE(page.cmdSample()->y(), page.height());
    EXPECT_FALSE(page.cmdNext()->isEnabled());
    EXPECT_TRUE(page.cmdOk()->isDefault());
    EXPECT_EQ(page.funcName()->font().pointSizeF(), 9.75);
}

TEST_F(DialogsLayout, FixedPagesCannotBeResized)
{
    auto& page = ui::form<pages::LGF03>(session());
    EXPECT_EQ(page.minimumSize(), page.maximumSize());
    EXPECT_FALSE(page.cmdSample()->isVisibleTo(&page));
    EXPECT_GE(page.cmdSample()->y(), page.height());
}

} // namespace
} // namespace nlw::testing
