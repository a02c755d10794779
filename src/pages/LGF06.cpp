#include "pages/LGF06.h"

#include "base/Trim.h"
#include "entry/WizardSession.h"
#include "pages/PastePreview.h"
#include "pages/StatementParsing.h"
#include "text/AssistTextIds.h"
#include "ui/Accessibility.h"
#include "ui/BrowserView.h"
#include "ui/Controls.h"
#include "ui/MessageBox.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>

#include <algorithm>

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

LGF06::LGF06(WizardSession& session)
    : StatementPage(QStringLiteral("LGF06"), session, PageKind::LGF06, functionCallDesign())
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
    setInputs({value_});
    // The option text decides whether a value is missing; the UDF tab's Next sets it.
    previewFollows(value_);
    previewFollows(label);

    // The design size is the smallest: below it the controls would overlap.
    designSize_ = size();
    setMinimumSize(designSize_);
    // The frame and the description widen with the window, the browser takes the rest of the
    // height, and the buttons keep to the bottom, Help on the left and the others on the right.
    anchor(frmSet(), GrowRight);
    anchor(label, GrowRight);
    anchor(value_, GrowRight);
    anchor(descriptionLabel(), GrowRight);
    anchor(lbdetail(), GrowRight | GrowDown);
    anchor(cmdMore(), MoveDown);
    for (QWidget* button : {static_cast<QWidget*>(cmdBack()), static_cast<QWidget*>(cmdNext()),
                            static_cast<QWidget*>(cmdOk()), static_cast<QWidget*>(cmdCancel())})
        anchor(button, MoveRight | MoveDown);
    // Stays below the visible area whatever the height.
    anchor(cmdSample(), MoveDown);
    anchor(lblPreview(), MoveDown);
    anchor(txtPreview(), GrowRight | MoveDown);
}

void LGF06::anchor(QWidget* control, unsigned follow)
{
    anchored_.push_back({control, control->geometry(), follow});
}

void LGF06::resizeEvent(QResizeEvent* event)
{
    StatementPage::resizeEvent(event);
    const int dx = std::max(0, width() - designSize_.width());
    const int dy = std::max(0, height() - designSize_.height());
    for (const Anchored& a : anchored_) {
        QRect r = a.design;
        if (a.follow & GrowRight)
            r.setWidth(r.width() + dx);
        if (a.follow & GrowDown)
            r.setHeight(r.height() + dy);
        if (a.follow & MoveRight)
            r.moveLeft(r.left() + dx);
        if (a.follow & MoveDown)
            r.moveTop(r.top() + dy);
        a.control->setGeometry(r);
    }
}

FunctionCall LGF06::call() const
{
    return composeFunctionCall(ui::caption(frmSet()), value_->text(), funcName()->text());
}

QString LGF06::previewText() const
{
    return previewOf(call(), ui::caption(frmSet()),
                     session().textTable.text(texts::PreviewValueMissing));
}

bool LGF06::takeStatementText(const QString& text)
{
    const auto call = parseFunctionCall(text);
    if (!call || call->name != trimBlanks(ui::caption(frmSet())))
        return false;
    value_->setText(call->value);
    return true;
}

void LGF06::nameInputs()
{
    // Before the UDF tab has set the option text the box is empty.
    const QString label = funcName()->text();
    ui::nameAs(value_, label.isEmpty() ? QStringLiteral("Value : ") : label);
}

void LGF06::cmdOk_Click()
{
    setPos();
    const FunctionCall call = this->call();
    if (call.valueMissing) {
        showValueMissing();
        return;
    }
    DeliverStatement(call.text);
}

void LGF06::showValueMissing()
{
    const auto& state = session();
    QPointer<LGF06> self(this);
    ui::MessageBox::tell(QMessageBox::Warning,
                         state.messageTitlePrefix + QLatin1Char(' ') + state.messageTitleText,
                         state.textTable.text(2401), this, QString::fromLatin1(MessageBoxName));
    if (self)
        value_->setFocus(Qt::OtherFocusReason);
}

} // namespace nlw::pages
