/*
 * Runs a page of assignment rows that scroll by moving a canvas inside a fixed viewport. The
 * constructor makes row 0, and BuildValueRows copies it until there is a row for each index up to
 * the record's count, so the rows match the record only after it has run. Paste and the preview
 * both read the rows through outcome(), while takeStatementText goes the other way and fills them
 * from text. The scroll bar and the focus filter both move the canvas through moveCanvasTo.
 */
#include "pages/LGF02.h"

#include "entry/WizardSession.h"
#include "pages/PastePreview.h"
#include "pages/StatementComposition.h"
#include "pages/StatementNumbers.h"
#include "pages/StatementParsing.h"
#include "pages/ValueRowsLayout.h"
#include "text/AssistTextIds.h"
#include "ui/Accessibility.h"
#include "ui/Twips.h"

#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>

namespace nlw::pages {

namespace {
StatementPage::Design multiAssignmentDesign()
{
    StatementPage::Design design;
    design.height = 5265;
    design.frame = {240, 120, 8655, 2175};
    design.description = {240, 2400, 8655, 240};
    design.browser = {240, 2640, 8655, 1935};
    design.buttonTop = 4680;
    // The page is 5265 high, so a top of 5400 puts the sample button below its visible area.
    design.sampleTop = 5400;
    design.descriptionIsTextBox = true;
    return design;
}

constexpr double RowHeight = 285;
constexpr ValueRowWidths Widths{};
} // namespace

LGF02::LGF02(WizardSession& session)
    : StatementPage(QStringLiteral("LGF02"), session, PageKind::LGF02, multiAssignmentDesign())
{
    viewport_ =
        ui::makePictureBox(frmSet(), QStringLiteral("Picture2"), inFrame({360, 400, 8175, 1815}));
    // As high as the viewport it scrolls: the frame's caption leaves no room for more.
    scroll_ =
        ui::makeVScrollBar(frmSet(), QStringLiteral("VScroll1"), inFrame({8580, 400, 255, 1815}));
    // Being the viewport's child, the canvas is clipped to it, which hides the rows scrolled out
    // of view.
    canvas_ = ui::makePictureBox(viewport_, QStringLiteral("Picture1"), {0, 0, 8655, 1100});
    setScrollMaximum(3000);

    const auto layout = layoutValueRows(0, Widths);
    const double top = layout.rowTops.front();
    Row row0;
    row0.label = ui::makeLabelBox(canvas_, QStringLiteral("funcName_0"), QStringLiteral("Text2"),
                                  {double(layout.labelLeft), top, double(Widths.label), RowHeight});
    row0.dimension =
        ui::makeTextBox(canvas_, QStringLiteral("dimName_0"),
                        {double(layout.dimensionLeft), top, double(Widths.dimension), RowHeight});
    row0.separator =
        ui::makeLabelBox(canvas_, QStringLiteral("txtEqu_0"), QStringLiteral("="),
                         {double(layout.separatorLeft), top, double(Widths.separator), RowHeight});
    row0.separator->setAlignment(Qt::AlignCenter);
    QFont bold = row0.separator->font();
    bold.setBold(true);
    row0.separator->setFont(bold);
    row0.member =
        ui::makeTextBox(canvas_, QStringLiteral("memSet_0"),
                        {double(layout.memberLeft), top, double(Widths.dimension), RowHeight});
    // Lets eventFilter see this box gain the focus; BuildValueRows puts the same filter on each
    // copied dimension box.
    row0.dimension->installEventFilter(this);
    for (QLineEdit* input : {row0.dimension, row0.separator, row0.member})
        previewFollows(input);
    rows_.push_back(row0);
    setFuncName(row0.label);
    setTxtEqu(row0.separator);
    setInputs({row0.dimension, row0.member});

    connect(scroll_, &QScrollBar::valueChanged, this, &LGF02::ScrollValueRows);
}

QLineEdit* LGF02::copyOfRow0(QLineEdit* original, const QString& arrayName, int index)
{
    // A new element takes over the row 0 element's properties as they are now, and starts
    // invisible.
    auto* copy = new QLineEdit(original->text(), canvas_);
    copy->setObjectName(QStringLiteral("%1_%2").arg(arrayName).arg(index));
    copy->resize(original->size());
    copy->setFont(original->font());
    copy->setPalette(original->palette());
    copy->setReadOnly(original->isReadOnly());
    copy->setFrame(original->hasFrame());
    copy->setAlignment(original->alignment());
    copy->setFocusPolicy(original->focusPolicy());
    copy->setVisible(false);
    return copy;
}

void LGF02::BuildValueRows()
{
    canvas_->setParent(viewport_);
    moveCanvasTo(0);
    // n is the last row's index, not the number of rows: n = 3 gives rows 0 to 3, four in all. The
    // trimming below keeps at least row 0, since new rows are copied from it.
    const int n = recordCount(session().statementRecord.valueCountText());
    const auto layout = layoutValueRows(n, Widths);

    // Rows left from an earlier build of this loaded page beyond the new last row go.
    while (rowCount() > std::max(n + 1, 1)) {
        Row extra = rows_.back();
        // Off the list first, so nothing reaches the boxes through rows_ while deleteLater waits
        // for the event loop.
        rows_.pop_back();
        for (QLineEdit* box : {extra.label, extra.dimension, extra.separator, extra.member})
            box->deleteLater();
    }

    QList<QWidget*> inputs;
    for (int i = 0; i <= n; ++i) {
        if (i >= rowCount()) {
            // This reference holds only until the push_back below, which may move the rows to new
            // storage; the row is looked up afresh after it for the same reason.
            const Row& first = rows_.front();
            Row row;
            row.label = copyOfRow0(first.label, QStringLiteral("funcName"), i);
            row.dimension = copyOfRow0(first.dimension, QStringLiteral("dimName"), i);
            row.separator = copyOfRow0(first.separator, QStringLiteral("txtEqu"), i);
            row.member = copyOfRow0(first.member, QStringLiteral("memSet"), i);
            row.dimension->installEventFilter(this);
            for (QLineEdit* input : {row.dimension, row.separator, row.member})
                previewFollows(input);
            rows_.push_back(row);
        }
        const Row& row = rows_[static_cast<size_t>(i)];
        for (QLineEdit* box : {row.label, row.dimension, row.separator, row.member})
            box->setVisible(true);
        row.label->setText(QStringLiteral("Value : "));
        nameRow(i);
        // Tab order: dimension, member, next dimension, next member.
        inputs << row.dimension << row.member;

        const int top = layout.rowTops[static_cast<size_t>(i)];
        row.label->move(ui::twipsToPixelsX(layout.labelLeft), ui::twipsToPixelsY(top));
        row.dimension->move(ui::twipsToPixelsX(layout.dimensionLeft), ui::twipsToPixelsY(top));
        row.separator->move(ui::twipsToPixelsX(layout.separatorLeft), ui::twipsToPixelsY(top));
        row.member->move(ui::twipsToPixelsX(layout.memberLeft), ui::twipsToPixelsY(top));
    }
    setInputs(inputs);

    canvas_->resize(canvas_->width(), ui::twipsToPixelsY(layout.canvasHeight));
    setScrollMaximum(layout.scrollMax);
    // Comes last because outcome() reads the rows and their number as they are now.
    refreshPreview();
}

// Text that doesn't parse returns false before any box changes. Row 0's separator serves for all
// the pairs. The loop indexes rows_ unchecked, so it relies on getting no more than rowCount()
// rows back. Rows past the parsed ones keep their text, and no separator is rewritten.
bool LGF02::takeStatementText(const QString& text)
{
    // Paste reads the name from the record, and only the rows that were built.
    const auto rows = parseAssignments(text, session().statementRecord.statementName(),
                                       txtEquAt(0)->text(), rowCount());
    if (!rows)
        return false;
    for (size_t i = 0; i < rows->size(); ++i) {
        rows_[i].dimension->setText((*rows)[i].dimension);
        rows_[i].member->setText((*rows)[i].member);
    }
    return true;
}

// Covers row 0 only, the one row the constructor makes; BuildValueRows names every row it lays
// out.
void LGF02::nameInputs()
{
    nameRow(0);
}

// Fills the row pattern with a box's caption and the row number counted from 1, so index 0 reads
// as 1. The index must be below rowCount(), as the lookup is unchecked.
void LGF02::nameRow(int index)
{
    const auto& texts = session().textTable;
    const Row& row = rows_[static_cast<size_t>(index)];
    const auto inRow = [&](const QString& label) {
        return texts.text(texts::RowName)
            .replace(QLatin1String("%1"), ui::accessibleCaption(label))
            .replace(QLatin1String("%2"), QString::number(index + 1));
    };
    // Every row is labelled "Value : " once built; row 0 shows its design text before.
    ui::nameAs(row.dimension, inRow(QStringLiteral("Value : ")));
    ui::nameAs(row.member, inRow(texts.text(texts::MemberName)));
}

// scrollMax_ keeps the maximum as given, sign included, because dimName_GotFocus works from it.
// With -500 the bar is inverted in looks and controls, so 0 stays at the top.
void LGF02::setScrollMaximum(int maximum)
{
    scrollMax_ = maximum;
    // A maximum below the minimum 0 makes the bar run from 0 (at the top) down to it.
    const bool reversed = maximum < 0;
    scroll_->setInvertedAppearance(reversed);
    scroll_->setInvertedControls(reversed);
    scroll_->setRange(scrollLowest(maximum), scrollHighest(maximum));
}

void LGF02::moveCanvasTo(int topTwips)
{
    canvas_->move(0, ui::twipsToPixelsY(topTwips));
}

// Worked back from whole pixels, so it can differ slightly from the twips given to moveCanvasTo.
int LGF02::canvasTopTwips() const
{
    return static_cast<int>(std::lround(ui::pixelsToTwipsY(canvas_->y())));
}

// The canvas moves against the bar: a value of 300 puts its top 300 twips above the viewport's.
void LGF02::ScrollValueRows()
{
    moveCanvasTo(-scroll_->value());
    scroll_->setSingleStep(100);
    scroll_->setPageStep(200);
}

void LGF02::dimName_GotFocus(int index)
{
    const auto value = focusScrollValue(index, scrollMax_);
    if (!value)
        return;
    // Moved directly, because setValue emits valueChanged only on a change: a bar already at this
    // value would not bring the canvas along.
    moveCanvasTo(-*value);
    scroll_->setValue(*value);
}

// Only watches for the focus: matched or not, the event goes on to the base class, whose answer is
// returned.
bool LGF02::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        for (int i = 0; i < rowCount(); ++i) {
            if (rows_[static_cast<size_t>(i)].dimension == watched) {
                dimName_GotFocus(i);
                break;
            }
        }
    }
    return StatementPage::eventFilter(watched, event);
}

void LGF02::cmdOk_Click()
{
    setPos();
    const auto outcome = this->outcome();
    if (outcome.useSample)
        cmdSample_Click();
    else
        DeliverStatement(outcome.text);
}

QString LGF02::previewText() const
{
    return previewOf(outcome(), sampleFormat());
}

PasteOutcome LGF02::outcome() const
{
    const auto& record = session().statementRecord;
    // Only rows that exist are read: the record may have changed since the rows were built.
    const int n = std::min(recordCount(record.valueCountText()), rowCount() - 1);
    // With a count of 5 but three rows built, n is min(5, 2) = 2, so rows 0 to 2 are read.
    std::vector<AssignmentRow> rows;
    for (int i = 0; i <= n; ++i) {
        const Row& row = rows_[static_cast<size_t>(i)];
        rows.push_back({row.dimension->text(), row.separator->text(), row.member->text()});
    }
    return pasteLGF02(record.statementName(), rows, sampleCode());
}

} // namespace nlw::pages
