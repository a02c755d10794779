/*
 * Builds the pages whose frame holds a single row: a label, then one input or a pair of them. Each
 * constructor places its controls and registers which of them take the focus and which drive the
 * preview. From then on outcome() composes the statement from the inputs, for Paste and the
 * preview alike, and takeStatementText parses a statement back into them. Both directions use the
 * frame's title as the statement's name.
 */
#include "pages/SingleEntryPages.h"

#include "entry/WizardSession.h"
#include "pages/PastePreview.h"
#include "pages/StatementParsing.h"
#include "text/AssistTextIds.h"
#include "ui/Accessibility.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>

namespace nlw::pages {

namespace {
// The row inside the frame, in form coordinates: the label box, then the input beside it.
constexpr ui::TwipsGeometry LabelBox{480, 600, 1815, 285};
// The label box ends at 480 + 1815 = 2295, which leaves 200 before the input; a wide input ends at
// 2495 + 6160 = 8655.
constexpr double InputLeft = 2495;
constexpr double InputTop = 600;
constexpr double WideInput = 6160;
constexpr double HalfInput = 2775;

StatementPage::Design singleEntryDesign()
{
    return {};
}

// The box is made even when it isn't shown, because outcome() and takeStatementText read the
// separator from its text.
QLineEdit* makeSeparator(StatementPage* page, QWidget* frame, ui::TwipsGeometry g, bool shown)
{
    auto* box = ui::makeTextBox(frame, QStringLiteral("txtEqu"), g);
    box->setText(QStringLiteral("="));
    box->setAlignment(Qt::AlignCenter);
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
    box->setVisible(shown);
    Q_UNUSED(page);
    return box;
}

// The sample goes through the page's own Sample action, so outcome.text is not used in that case.
void deliver(StatementPage& page, const PasteOutcome& outcome)
{
    if (outcome.useSample)
        page.cmdSample_Click();
    else
        page.DeliverStatement(outcome.text);
}
} // namespace

QString SingleEntryPage::previewText() const
{
    return previewOf(outcome(), sampleFormat());
}

void SingleEntryPage::cmdOk_Click()
{
    setPos();
    deliver(*this, outcome());
}

LGF01::LGF01(WizardSession& session)
    : SingleEntryPage(QStringLiteral("LGF01"), session, PageKind::LGF01, singleEntryDesign())
{
    auto* box = ui::makeLabelBox(frmSet(), QStringLiteral("funcName"), QStringLiteral("Text2"),
                                 inFrame(LabelBox));
    // Unlike the other pages, LGF01's label box is not locked: it takes the focus by a click
    // or by Tab, after the value, which keeps the focus when the page opens.
    box->setReadOnly(false);
    box->setFocusPolicy(Qt::StrongFocus);
    setFuncName(box);
    // Starts 15 higher and is 30 taller than a text box, so its middle, 585 + 157.5 = 742.5, is
    // level with the label's, 600 + 142.5.
    cmbValue_ = ui::makeEditableCombo(frmSet(), QStringLiteral("cmbValue"),
                                      inFrame({InputLeft, InputTop - 15, WideInput, 315}));
    // Hidden, so it may overlap: 2295 + 255 = 2550 runs 55 into the combo box.
    setTxtEqu(makeSeparator(this, frmSet(), inFrame({InputLeft - 200, InputTop, 255, 285}), false));
    setInputs({cmbValue_, box});
    // The label box takes the focus but is no part of outcome(), so the preview need not follow
    // it.
    previewFollows(cmbValue_);
}

PasteOutcome LGF01::outcome() const
{
    return pasteLGF01(frmSet()->title(), txtEqu()->text(), cmbValue_->currentText(), sampleCode());
}

// Text that doesn't parse leaves the box as it was. setEditText changes the edit line only, so the
// value need not be in the list.
bool LGF01::takeStatementText(const QString& text)
{
    const auto value = parseNameValue(text, frmSet()->title(), txtEqu()->text());
    if (value)
        cmbValue_->setEditText(*value);
    return value.has_value();
}

void LGF01::nameInputs()
{
    ui::nameAfter(cmbValue_, funcName());
    // The label box takes the focus here; it reads as what it says.
    ui::nameAfter(funcName(), funcName());
}

// The captions must be in the design before the base constructor receives it, hence the lambda
// called in place.
LGF03::LGF03(WizardSession& session)
    : SingleEntryPage(QStringLiteral("LGF03"), session, PageKind::LGF03, [] {
          auto design = singleEntryDesign();
          design.backCaption = QStringLiteral("**&Back1");
          design.nextCaption = QStringLiteral("**Ne&xt1");
          design.okCaption = QStringLiteral("**Paste1");
          return design;
      }())
{
    setFuncName(ui::makeLabelBox(frmSet(), QStringLiteral("funcName"), QStringLiteral("Text2"),
                                 inFrame(LabelBox)));
    dimName_ = ui::makeTextBox(frmSet(), QStringLiteral("dimName"),
                               inFrame({InputLeft, InputTop, WideInput, 285}));
    setTxtEqu(makeSeparator(this, frmSet(), inFrame({InputLeft - 200, InputTop, 255, 285}), false));
    setInputs({dimName_});
    previewFollows(dimName_);
}

PasteOutcome LGF03::outcome() const
{
    return pasteLGF03(frmSet()->title(), txtEqu()->text(), dimName_->text(), sampleCode());
}

bool LGF03::takeStatementText(const QString& text)
{
    const auto value = parseNameValue(text, frmSet()->title(), txtEqu()->text());
    if (value)
        dimName_->setText(*value);
    return value.has_value();
}

void LGF03::nameInputs()
{
    ui::nameAfter(dimName_, funcName());
}

LGF04::LGF04(WizardSession& session)
    : SingleEntryPage(QStringLiteral("LGF04"), session, PageKind::LGF04, singleEntryDesign())
{
    setFuncName(ui::makeLabelBox(frmSet(), QStringLiteral("funcName"), QStringLiteral("Text2"),
                                 inFrame(LabelBox)));
    dimName_ = ui::makeTextBox(frmSet(), QStringLiteral("dimName"),
                               inFrame({InputLeft, InputTop, HalfInput, 285}));
    // The separator starts at 2495 + 2775 + 100 = 5370 and the member at 5370 + 355 = 5725, ending
    // at 8500.
    const double separatorLeft = InputLeft + HalfInput + 100;
    setTxtEqu(makeSeparator(this, frmSet(), inFrame({separatorLeft, InputTop, 255, 285}), true));
    memSet_ = ui::makeTextBox(frmSet(), QStringLiteral("memSet"),
                              inFrame({separatorLeft + 355, InputTop, HalfInput, 285}));
    // The separator is editable here; Tab follows the row as it reads.
    setInputs({dimName_, txtEqu(), memSet_});
    for (QLineEdit* input : {dimName_, txtEqu(), memSet_})
        previewFollows(input);
}

PasteOutcome LGF04::outcome() const
{
    return pasteLGF04(frmSet()->title(), txtEqu()->text(), dimName_->text(), memSet_->text(),
                      sampleCode());
}

// Parses with the separator the box holds now, edited or not, and leaves that box alone. Both
// inputs change together or neither does.
bool LGF04::takeStatementText(const QString& text)
{
    const auto parts = parseDimensionMember(text, frmSet()->title(), txtEqu()->text());
    if (parts) {
        dimName_->setText(parts->first);
        memSet_->setText(parts->second);
    }
    return parts.has_value();
}

// Here the separator is a Tab stop, so it gets a name of its own, unlike on the pages that hide
// it.
void LGF04::nameInputs()
{
    const auto& texts = session().textTable;
    ui::nameAfter(dimName_, funcName());
    ui::nameAs(txtEqu(), texts.text(texts::SeparatorName));
    ui::nameAs(memSet_, texts.text(texts::MemberName));
}

// This page makes no separator box: a blank stands between name and value, so its methods don't
// read txtEqu().
LGF05::LGF05(WizardSession& session)
    : SingleEntryPage(QStringLiteral("LGF05"), session, PageKind::LGF05, singleEntryDesign())
{
    setFuncName(ui::makeLabelBox(frmSet(), QStringLiteral("funcName"), QStringLiteral("Text2"),
                                 inFrame(LabelBox)));
    value_ = ui::makeTextBox(frmSet(), QStringLiteral("txtLGF05Val"),
                             inFrame({InputLeft, InputTop, WideInput, 285}));
    setInputs({value_});
    previewFollows(value_);
}

PasteOutcome LGF05::outcome() const
{
    return pasteLGF05(frmSet()->title(), value_->text(), sampleCode());
}

bool LGF05::takeStatementText(const QString& text)
{
    const auto value = parseNameBlankValue(text, frmSet()->title());
    if (value)
        value_->setText(*value);
    return value.has_value();
}

void LGF05::nameInputs()
{
    ui::nameAfter(value_, funcName());
}

} // namespace nlw::pages
