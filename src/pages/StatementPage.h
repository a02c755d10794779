#pragma once
// What every statement page (LGF01 to LGF06) shares: the statement frame, the label box, the
// description pane and the button row; the load (fonts, Excel link, captions); the position
// hand-over with the picker (setPos, told by signal); Back, Next, Cancel, Statement Help;
// DeliverStatement in either delivery mode; the hidden Sample action; and closing when a workbook
// closes. Each page adds only its own input controls and its Paste rule.
// Under the button row a read-only preview line shows what Paste would deliver now; after
// "Edit Cell" Paste writes over the cell the statement was read from.
#include "host/RecentUse.h"
#include "pages/PageKind.h"
#include "ui/Controls.h"
#include "ui/Form.h"

#include <QList>
#include <QString>
#include <cstdint>

#include <memory>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace nlw::host {
class Worksheet;
}

namespace nlw::ui {
class BrowserView;
}

namespace nlw::pages {

// The longest text an input of a page takes (QLineEdit's maxLength, which the pages keep), and
// so the longest cell text "Edit Cell" can give back whole; it is also what a cell of a
// spreadsheet holds.
inline constexpr qsizetype MaxInputLength = 32767;

class StatementPage : public ui::Form {
    Q_OBJECT
public:
    PageKind kind() const { return kind_; }

    QGroupBox* frmSet() const { return frmSet_; }
    // The label box above the input ("Value : "); on LGF02 the one of row 0.
    QLineEdit* funcName() const { return funcName_; }
    // The separator box; nullptr on the pages without one (LGF05, LGF06). On LGF02 row 0's.
    QLineEdit* txtEqu() const { return txtEqu_; }
    // The description label: Label3, or on LGF02 the text box Text1.
    QWidget* descriptionLabel() const { return description_; }
    // The description pane: lbdetail, or on LGF06 lbdetailLgl.
    ui::BrowserView* lbdetail() const { return lbdetail_; }
    QPushButton* cmdMore() const { return cmdMore_; }
    QPushButton* cmdBack() const { return cmdBack_; }
    QPushButton* cmdNext() const { return cmdNext_; }
    QPushButton* cmdOk() const { return cmdOk_; }
    QPushButton* cmdCancel() const { return cmdCancel_; }
    QPushButton* cmdSample() const { return cmdSample_; }
    QLabel* lblPreview() const { return lblPreview_; }
    QLineEdit* txtPreview() const { return txtPreview_; }

    // What the preview line shows: Paste's outcome for the inputs as they are now.
    virtual QString previewText() const = 0;
    // Fills the inputs so that Paste composes this text (the page's rule run backwards), once
    // the dispatch has prepared the page. False, with the inputs left as they are, when no
    // inputs of this page compose it.
    virtual bool takeStatementText(const QString& text) = 0;
    void refreshPreview();

    // The cell a statement was read from by "Edit Cell": while it is set, a Paste into the
    // sheet first makes that cell the active one again, provided its sheet is still active.
    struct EditTarget {
        std::weak_ptr<host::Worksheet> sheet;
        int row = 0;
        int column = 0;
    };
    void setEditTarget(std::optional<EditTarget> target) { editTarget_ = std::move(target); }
    const std::optional<EditTarget>& editTarget() const { return editTarget_; }

    // What was chosen to open the page, remembered as recently used when the page delivers.
    void setRecentEntry(const host::RecentEntry& entry) { recentEntry_ = entry; }

    // Stores the page's position as DialogTop/DialogLeft and hands it to the picker
    // (positionHandedOver).
    void setPos();
    // The last step of every Paste: back to the host (module mode) or into the sheet.
    void DeliverStatement(const QString& text);

    void cmdMore_Click();
    void cmdBack_Click();
    void cmdNext_Click();
    void cmdCancel_Click();
    // The Sample action: the record's sample instead of the composed text.
    virtual void cmdSample_Click();
    // Paste: the page's own composition rule, ending in DeliverStatement or the Sample action.
    virtual void cmdOk_Click() = 0;

    // The design of a page, in twips. Controls of the frame are placed in form coordinates.
    struct Design {
        double width = 9105;
        double height = 4425;
        ui::TwipsGeometry frame{240, 120, 8655, 1095};
        // The description label ends where the description pane begins.
        ui::TwipsGeometry description{240, 1440, 8655, 240};
        ui::TwipsGeometry browser{240, 1680, 8655, 1935};
        double buttonTop = 3840;
        // Below the visible area of the design; it moves down with the preview row.
        double sampleTop = 4560;
        bool sizable = false;
        bool descriptionIsTextBox = false; // Text1 instead of Label3
        QString browserName = QStringLiteral("lbdetail");
        QString moreCaption = QStringLiteral("**Statement &Help");
        QString backCaption = QStringLiteral("**&Back");
        QString nextCaption = QStringLiteral("**&Next");
        QString okCaption = QStringLiteral("**Paste");
    };

signals:
    // The picker is to move to the page's position (twips). The page dispatch connects these
    // four, which tell the picker what the page needs from it.
    void positionHandedOver(std::int16_t top, std::int16_t left);
    // Back: the picker is to show again; the page unloads right after.
    void pickerWanted();
    // Statement Help was pressed.
    void helpRequested();
    // Ctrl+E: the picker is to show again and run Edit Cell; the page unloads right after.
    void editCellWanted();

protected:
    StatementPage(const QString& formName, WizardSession& session, PageKind kind,
                  const Design& design);

    // Places a control of the frame by its form coordinates.
    ui::TwipsGeometry inFrame(ui::TwipsGeometry formGeometry) const;

    // The record's sample (SampleCode), untrimmed.
    QString sampleCode() const;

    // The page's inputs in their tab order. They come first in the page's tab order, then Paste,
    // Cancel and the other buttons, then the description pane; the first input takes the focus
    // whenever the page is shown, so that typing right after Next goes into it.
    void setInputs(const QList<QWidget*>& inputs);

    // The inputs are named after the label box, and follow its text.
    void setFuncName(QLineEdit* box);
    void setTxtEqu(QLineEdit* box) { txtEqu_ = box; }
    // The preview follows every change of these inputs.
    void previewFollows(QLineEdit* input);
    void previewFollows(QComboBox* input);
    // The sample format of the preview line, from the text table.
    QString sampleFormat() const;
    // Accessible names of the page's own inputs, after the captions are in place.
    virtual void nameInputs() {}

    void Form_Load() override;
    void showEvent(QShowEvent* event) override;
    void escapePressed() override;
    void xlApp_WorkbookBeforeClose() override;

private:
    // Back's behaviour, which the Sample action ends with too.
    void goBack();
    // In module mode: the text becomes the caller's result and the page unloads (true). In
    // worksheet mode nothing happens (false).
    bool handBackToModule(const QString& text);
    // PasteToSheet, kept from throwing into the toolkit's event handling.
    void pasteToSheet(const QString& text, const QString& mode);
    void returnToEditTarget();
    void rememberUse() const;

    PageKind kind_;
    Design design_;
    QList<QWidget*> inputs_;
    QGroupBox* frmSet_ = nullptr;
    QLineEdit* funcName_ = nullptr;
    QLineEdit* txtEqu_ = nullptr;
    QWidget* description_ = nullptr;
    ui::BrowserView* lbdetail_ = nullptr;
    QPushButton* cmdMore_ = nullptr;
    QPushButton* cmdBack_ = nullptr;
    QPushButton* cmdNext_ = nullptr;
    QPushButton* cmdOk_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QPushButton* cmdSample_ = nullptr;
    QLabel* lblPreview_ = nullptr;
    QLineEdit* txtPreview_ = nullptr;
    std::optional<EditTarget> editTarget_;
    host::RecentEntry recentEntry_;
};

// The preview row under the buttons: what every page grows by.
inline constexpr double PreviewRowTwips = 405;

// The page's objectName ("LGF01").
QString pageName(PageKind kind);

} // namespace nlw::pages
