#include "pages/LGF06.h"

#include <QGroupBox>
#include <QLineEdit>

namespace nlw::pages {

namespace {
StatementPage::Design functionCallDesign()
{
    StatementPage::Design design;
    design.sizable = true;
    design.browserName = QStringLiteral("lbdetailLgl");
    design.moreCaption = QStringLiteral("**&Help");
    return design;
}
} // namespace

LGF06::LGF06() : StatementPage(QStringLiteral("LGF06"), PageKind::LGF06, functionCallDesign())
{
    // Ends where the value box begins.
    auto* label = ui::makeLabelBox(frmSet(), QStringLiteral("funcName"), QString(),
                                   inFrame({480, 480, 8295, 240}));
    QFont font = label->font();
    font.setPointSizeF(9.75);
    label->setFont(font);
    setFuncName(label);
    value_ =
        ui::makeTextBox(frmSet(), QStringLiteral("txtLGF06Val"), inFrame({480, 720, 6015, 285}));
}

void LGF06::cmdOk_Click() {}

} // namespace nlw::pages
