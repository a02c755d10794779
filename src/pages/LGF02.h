#pragma once
// LGF02, the multi-assignment page: one dimension = member row per assignment, as many as the
// statement's record asks for, on a canvas that scrolls inside a fixed viewport of the frame.
// Paste joins the complete rows after the statement name.
#include "pages/StatementComposition.h"
#include "pages/StatementPage.h"

#include <vector>

class QLineEdit;
class QScrollBar;

namespace nlw::pages {

class LGF02 final : public StatementPage {
    Q_OBJECT
public:
    explicit LGF02(WizardSession& session);

    QWidget* Picture1() const { return canvas_; }
    QWidget* Picture2() const { return viewport_; }
    QScrollBar* VScroll1() const { return scroll_; }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    QLineEdit* funcNameAt(int i) const { return rows_.at(static_cast<size_t>(i)).label; }
    QLineEdit* dimNameAt(int i) const { return rows_.at(static_cast<size_t>(i)).dimension; }
    QLineEdit* txtEquAt(int i) const { return rows_.at(static_cast<size_t>(i)).separator; }
    QLineEdit* memSetAt(int i) const { return rows_.at(static_cast<size_t>(i)).member; }
    // The canvas's top inside the viewport, in twips.
    int canvasTopTwips() const;

    // Builds rows 0..n (n from the record's parameter count), lays them out and sizes the
    // canvas and the scroll range.
    void BuildValueRows();
    // Moves the canvas to the scroll bar's value.
    void ScrollValueRows();
    void dimName_GotFocus(int index);
    void cmdOk_Click() override;
    // What Paste delivers for the rows as they are now.
    PasteOutcome outcome() const;
    QString previewText() const override;
    bool takeStatementText(const QString& text) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void nameInputs() override;

private:
    struct Row {
        QLineEdit* label;
        QLineEdit* dimension;
        QLineEdit* separator;
        QLineEdit* member;
    };
    QLineEdit* copyOfRow0(QLineEdit* original, const QString& arrayName, int index);
    void setScrollMaximum(int maximum);
    void nameRow(int index);
    void moveCanvasTo(int topTwips);

    QWidget* viewport_ = nullptr;
    QWidget* canvas_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    std::vector<Row> rows_;
    int scrollMax_ = 3000;
};

} // namespace nlw::pages
