// clsFont gives every control of a form the dialog font, keeping each control's emphasis.
#include "host/components/ResourceComponents.h"
#include "host/components/ResourceFont.h"
#include "host/components/ResourceProgIds.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

using namespace nlw::host;

namespace {

// Set_Font is checked to push one family and size from the form down to nested children while each
// widget keeps its own weight, and dialogFontFrom is checked to turn a "family,size" setting into
// a font, taking what is missing from the base font.
TEST(ResourceFont, SetFontReachesEveryControlAndKeepsBold)
{
    QWidget form;
    auto* frame = new QGroupBox(QStringLiteral("frmSet"), &form);
    QFont bold = frame->font();
    bold.setBold(true);
    bold.setFamily(QStringLiteral("SomethingElse"));
    bold.setPointSize(31);
    frame->setFont(bold);
    auto* label = new QLabel(QStringLiteral("Value : "), frame);
    auto* button = new QPushButton(QStringLiteral("Paste"), &form);
    label->setFont(QFont(QStringLiteral("Other"), 27));

    // The expected values come from the application font, so a setting left in the environment
    // must not take part.
    qunsetenv("NLW_DIALOG_FONT");
    auto font = createComponent<clsFont>(fontProgId(nlw::versionSuffix()));
    font->Set_Font(&form);
    const QFont expected = QApplication::font();
    for (QWidget* w : std::initializer_list<QWidget*>{&form, frame, label, button}) {
        EXPECT_EQ(w->font().family(), expected.family());
        EXPECT_EQ(w->font().pointSizeF(), expected.pointSizeF());
    }
    EXPECT_TRUE(frame->font().bold());
    EXPECT_FALSE(button->font().bold());
    // Nothing is asserted here: the null form only has to be accepted without a crash.
    font->Set_Font(nullptr);
}

TEST(ResourceFont, SettingNamesAnotherFont)
{
    const QFont base(QStringLiteral("Base"), 9);
    EXPECT_EQ(dialogFontFrom(QString(), base), base);
    // Blanks around both parts are dropped, and the size may be a fraction.
    const QFont named = dialogFontFrom(QStringLiteral(" DejaVu Serif , 12.5"), base);
    EXPECT_EQ(named.family(), "DejaVu Serif");
    EXPECT_EQ(named.pointSizeF(), 12.5);
    const QFont familyOnly = dialogFontFrom(QStringLiteral("Mono"), base);
    EXPECT_EQ(familyOnly.family(), "Mono");
    EXPECT_EQ(familyOnly.pointSizeF(), 9);
    // A size of -3 is unusable, so the base size 9 stays.
    EXPECT_EQ(dialogFontFrom(QStringLiteral("Mono,-3"), base).pointSizeF(), 9);
}

} // namespace
