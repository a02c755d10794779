/*
 * Builds the controls the statement pages share and carries a page from load to delivery.
 * Form_Load sets fonts, captions, accessible names and the first preview; after that the signals
 * of the inputs keep the preview current. Paste reaches DeliverStatement, which either stores the
 * text in the session and unloads the page, when another module is set there, or writes it to the
 * sheet and leaves the page open. Back, Cancel and Edit Cell call setPos before they unload, so
 * the picker gets the position while the page still exists.
 */
#include "pages/StatementPage.h"

#include "base/Logging.h"
#include "base/Trim.h"
#include "entry/PasteToSheet.h"
#include "entry/WizardSession.h"
#include "text/AssistTextIds.h"
#include "text/CaptionPass.h"
#include "ui/Accessibility.h"
#include "ui/BrowserView.h"
#include "ui/FormFonts.h"
#include "ui/FormRegistry.h"
#include "ui/ShortcutFirst.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>

namespace nlw::pages {

QString pageName(PageKind kind)
{
    return catalogue::pageKindCode(kind);
}

StatementPage::StatementPage(const QString& formName, WizardSession& session, PageKind kind,
                             const Design& design)
    : ui::Form(formName, session), kind_(kind), design_(design)
{
    setWindowTitle(QStringLiteral("**Quillet"));
    if (design.sizable) {
        setWindowFlag(Qt::WindowMaximizeButtonHint, false);
        setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    }
    // The extra height holds the preview row. With the default design the client area is 4425 +
    // 405 = 4830 high, and the preview runs from 3840 + 375 + 120 = 4335 to 4620, so it fits below
    // the buttons.
    ui::setClientSizeTwips(this, design.width, design.height + PreviewRowTwips, design.sizable);

    frmSet_ = ui::makeFrame(this, QStringLiteral("frmSet"), design.frame);
    if (design.descriptionIsTextBox) {
        description_ =
            ui::makeLabelBox(this, QStringLiteral("Text1"),
                             QStringLiteral("**Statement description:"), design.description);
    } else {
        description_ =
            ui::makeLabel(this, QStringLiteral("Label3"),
                          QStringLiteral("**Statement description:"), design.description);
    }
    lbdetail_ = new ui::BrowserView(this);
    lbdetail_->setObjectName(design.browserName);
    ui::setGeometryTwips(lbdetail_, design.browser.left, design.browser.top, design.browser.width,
                         design.browser.height);

    const double top = design.buttonTop;
    cmdMore_ =
        ui::makeButton(this, QStringLiteral("cmdMore"), design.moreCaption, {240, top, 2295, 375});
    cmdBack_ =
        ui::makeButton(this, QStringLiteral("cmdBack"), design.backCaption, {2760, top, 1455, 375});
    cmdNext_ =
        ui::makeButton(this, QStringLiteral("cmdNext"), design.nextCaption, {4320, top, 1455, 375});
    cmdOk_ =
        ui::makeButton(this, QStringLiteral("cmdOk"), design.okCaption, {5880, top, 1455, 375});
    cmdCancel_ = ui::makeButton(this, QStringLiteral("cmdCancel"), QStringLiteral("**Cancel"),
                                {7440, top, 1455, 375});
    // Shifted by the same amount as the client height, so it stays below the visible area: 4560 +
    // 405 = 4965 against 4830 by default.
    cmdSample_ = ui::makeButton(this, QStringLiteral("cmdSample"), QStringLiteral("Sample"),
                                {240, design.sampleTop + PreviewRowTwips, 1455, 375});
    const double previewTop = top + 375 + 120;
    lblPreview_ = ui::makeLabel(this, QStringLiteral("lblPreview"), QStringLiteral("Preview:"),
                                {240, previewTop, 1455, 285});
    txtPreview_ =
        ui::makeTextBox(this, QStringLiteral("txtPreview"), {1800, previewTop, 7095, 285});
    txtPreview_->setReadOnly(true);
    // A click may select it for copying; Tab goes from the inputs straight to the buttons.
    txtPreview_->setFocusPolicy(Qt::ClickFocus);
    lblPreview_->setBuddy(txtPreview_);
    cmdSample_->setVisible(false);
    cmdNext_->setEnabled(false);
    // Enter presses Paste; Escape presses Cancel (escapePressed).
    cmdOk_->setDefault(true);

    connect(cmdMore_, &QPushButton::clicked, this, &StatementPage::cmdMore_Click);
    connect(cmdBack_, &QPushButton::clicked, this, &StatementPage::cmdBack_Click);
    connect(cmdNext_, &QPushButton::clicked, this, &StatementPage::cmdNext_Click);
    connect(cmdOk_, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel_, &QPushButton::clicked, this, &StatementPage::cmdCancel_Click);
    connect(cmdSample_, &QPushButton::clicked, this, [this] { cmdSample_Click(); });

    // Edit Cell, as on the picker, from every control of the page: it reads the active cell
    // again, which may hold another statement than this page's.
    auto* editCell = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), this);
    ui::takeBeforeFields(editCell);
    // The unload comes last: slots connected directly to the two signals run while the page still
    // exists, and the picker has the position before it is asked to show.
    connect(editCell, &QShortcut::activated, this, [this] {
        setPos();
        emit editCellWanted();
        ui::unloadForm(*this);
    });
}

// Children of the frame are positioned relative to it, so its origin is subtracted and the size
// kept: form position (480, 360) becomes (240, 240) in a frame at (240, 120).
ui::TwipsGeometry StatementPage::inFrame(ui::TwipsGeometry g) const
{
    return {g.left - design_.frame.left, g.top - design_.frame.top, g.width, g.height};
}

QString StatementPage::sampleCode() const
{
    return session().statementRecord.sample();
}

// Work that needs the derived page happens here and not in the constructor, where nameInputs and
// previewText could not reach its overrides. The captions must be in place before nameAfter and
// nameInputs take names from them.
void StatementPage::Form_Load()
{
    const auto& state = session();
    ui::applyFormFonts(*this, state.versionSuffix);
    // Excel's events are linked only when no other module is set.
    if (!state.otherModuleSet())
        linkExcelEvents(state.excelApp);
    runPageCaptions(*this);
    const auto& texts = session().textTable;
    ui::setCaption(lblPreview_, texts.text(texts::PreviewLabel));
    ui::nameAfter(txtPreview_, lblPreview_);
    ui::nameAfter(lbdetail_, description_);
    nameInputs();
    refreshPreview();
}

// The connection keeps the accessible names right when the label text changes after loading. A box
// set earlier stays connected if this is called again.
void StatementPage::setFuncName(QLineEdit* box)
{
    funcName_ = box;
    connect(box, &QLineEdit::textChanged, this, [this] { nameInputs(); });
}

QString StatementPage::sampleFormat() const
{
    return session().textTable.text(texts::PreviewSample);
}

void StatementPage::refreshPreview()
{
    const QString text = previewText();
    // Writing only a changed text keeps a selection the user made for copying. After a change the
    // cursor goes to the start, since setText leaves it at the end and a long statement would show
    // only its tail.
    if (txtPreview_->text() != text) {
        txtPreview_->setText(text);
        txtPreview_->setCursorPosition(0);
    }
}

void StatementPage::previewFollows(QLineEdit* input)
{
    connect(input, &QLineEdit::textChanged, this, [this] { refreshPreview(); });
}

void StatementPage::previewFollows(QComboBox* input)
{
    // Typing in an editable box raises the first signal, choosing in a box that is not editable
    // only the second. When both arrive for one change, the second refresh finds the same text and
    // does nothing.
    connect(input, &QComboBox::editTextChanged, this, [this] { refreshPreview(); });
    connect(input, &QComboBox::currentIndexChanged, this, [this] { refreshPreview(); });
}

void StatementPage::setInputs(const QList<QWidget*>& inputs)
{
    inputs_ = inputs;
    QList<QWidget*> chain = inputs;
    // From the last input, Tab reaches Paste first.
    chain << cmdOk_ << cmdCancel_ << cmdMore_ << cmdBack_ << cmdNext_ << lbdetail_;
    // The pairs must be linked front to back, because setTabOrder moves its second widget right
    // behind its first. Inputs A and B give A to B, B to Paste, Paste to Cancel and so on.
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain.at(i - 1), chain.at(i));
}

void StatementPage::showEvent(QShowEvent* event)
{
    // The dispatch sets the statement name into the frame just before showing the page.
    refreshPreview();
    ui::Form::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored; the focus then stays where the user left it.
    if (event->spontaneous())
        return;
    // Hidden or disabled inputs are passed over, so the focus goes to the first one that can be
    // used. The Tab reason makes a line edit select its content, and typing replaces it.
    for (QWidget* input : std::as_const(inputs_)) {
        if (input->isVisibleTo(this) && input->isEnabled()) {
            input->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// The signal carries the rounded 16-bit values just stored, so the picker and the session cannot
// disagree about the position.
void StatementPage::setPos()
{
    auto& state = session();
    state.dialogTop = ui::toTwips16(top());
    state.dialogLeft = ui::toTwips16(left());
    emit positionHandedOver(state.dialogTop, state.dialogLeft);
}

void StatementPage::goBack()
{
    setPos();
    emit pickerWanted();
    ui::unloadForm(*this);
}

void StatementPage::cmdMore_Click()
{
    emit helpRequested();
}

void StatementPage::cmdBack_Click()
{
    goBack();
}

void StatementPage::cmdNext_Click()
{
    setPos();
}

void StatementPage::cmdCancel_Click()
{
    setPos();
    auto& state = session();
    // Both fields are reset before the unload, so a text left from an earlier delivery cannot pass
    // for this page's result.
    state.returnText.clear();
    state.resultReady = false;
    ui::unloadForm(*this);
}

// The target is kept after a paste, so repeated pastes go to the same cell: read from row 5, a
// statement is written to row 5 even if the user has since moved to row 9 of that sheet. Once the
// sheet object is gone, the weak reference gives nothing and the active cell is used.
void StatementPage::returnToEditTarget()
{
    if (!editTarget_)
        return;
    const auto& state = session();
    const auto sheet = editTarget_->sheet.lock();
    const auto book = state.excelApp ? state.excelApp->activeWorkbook() : nullptr;
    // Another sheet in front: the paste goes to its active cell as usual.
    if (!sheet || !book || book->activeSheet() != sheet)
        return;
    state.excelApp->selectCell(editTarget_->row, editTarget_->column);
}

void StatementPage::rememberUse() const
{
    host::rememberRecentUse(recentEntry_);
}

void StatementPage::pasteToSheet(const QString& text, const QString& mode)
{
    // PasteToSheet works on its own copy, so the caller's text stays as it was.
    QString copy = text;
    try {
        returnToEditTarget();
        PasteToSheet(session(), copy, mode);
        // Reached only when PasteToSheet did not throw, so a failed paste is not counted as a
        // recent use.
        rememberUse();
    } catch (const std::exception& e) {
        // A protected sheet or a row beyond the limit: nothing was written. The page stays as
        // it was; the sound is the one sign of it, since the pages show no messages.
        qCWarning(logForms) << objectName() << "pasted nothing:" << e.what();
        QApplication::beep();
    }
}

// True means the page is already unloading, so the caller must return at once and not go on to the
// sheet. The result is stored before the unload so that it is complete when the page goes.
bool StatementPage::handBackToModule(const QString& text)
{
    auto& state = session();
    if (!state.otherModuleSet())
        return false;
    rememberUse();
    state.returnText = text;
    state.resultReady = true;
    ui::unloadForm(*this);
    return true;
}

void StatementPage::DeliverStatement(const QString& text)
{
    if (handBackToModule(text))
        return;
    pasteToSheet(text, QStringLiteral("0"));
}

// Skips the composition rule and, unlike DeliverStatement, returns to the picker after the sheet.
// In module mode the page has unloaded by then, so goBack must not run.
void StatementPage::cmdSample_Click()
{
    const QString text = trimBlanks(sampleCode());
    if (handBackToModule(text))
        return;
    pasteToSheet(text, QStringLiteral("3"));
    goBack();
}

// Going through the button gives Escape the same effect as a click, and none while Cancel is
// disabled.
void StatementPage::escapePressed()
{
    if (cmdCancel_->isEnabled())
        cmdCancel_->click();
}

// No setPos here: the position and return text already in the session stay untouched.
void StatementPage::xlApp_WorkbookBeforeClose()
{
    ui::unloadForm(*this);
}

} // namespace nlw::pages
