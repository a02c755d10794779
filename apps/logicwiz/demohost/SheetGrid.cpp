/*
 * Keeps the grid, the sheet tabs and the cell bar in step with the application. Changes come in
 * through sync(), which refreshes the model, then the tabs, then the active cell; the user's
 * choices go out through gridCurrentChanged() and sheetTabChanged(). The syncing_ flag and a
 * signal blocker on the tabs keep incoming updates from being taken for choices of the user.
 */
#include "demohost/SheetGrid.h"

#include "demohost/HostTexts.h"
#include "demohost/SheetModel.h"
#include "host/memory/CellReference.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace logicwiz::host {

// The model is given app_, not the parameter, which has been moved from by then. This relies on
// app_ being declared before model_ in the class.
SheetGrid::SheetGrid(std::shared_ptr<nlw::host::MemoryApplication> application, QWidget* parent)
    : QWidget(parent), app_(std::move(application)), model_(new SheetModel(app_, this))
{
    setObjectName(QStringLiteral("sheetArea"));
    cellName_ = new QLabel(this);
    cellName_->setObjectName(QStringLiteral("cellName"));
    cellName_->setFrameShape(QFrame::StyledPanel);
    cellName_->setMinimumWidth(72);
    cellName_->setAlignment(Qt::AlignCenter);
    cellContent_ = new QLineEdit(this);
    cellContent_->setObjectName(QStringLiteral("cellContent"));
    cellContent_->setReadOnly(true);

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("sheetGrid"));
    grid_->setModel(model_);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setWordWrap(false);
    grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    grid_->horizontalHeader()->setDefaultSectionSize(96);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 8);
    grid_->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The selection model is created by setModel(), so this connection must come after it and
    // would be lost if another model were set.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { gridCurrentChanged(current); });
    // A reset (another sheet) replaces the selection model's state, not the model itself.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        // The reset leaves the view without a current cell, so the new sheet's active cell has to
        // be selected again.
        grid_->setColumnWidth(0, 340);
        syncActiveCell();
    });
    grid_->setColumnWidth(0, 340);

    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("sheetTabs"));
    tabs_->setShape(QTabBar::RoundedSouth);
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    connect(tabs_, &QTabBar::currentChanged, this, &SheetGrid::sheetTabChanged);

    auto* top = new QHBoxLayout;
    top->addWidget(cellName_);
    top->addWidget(cellContent_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(tabs_);
    bottom->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(3);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(bottom);
}

void SheetGrid::sync()
{
    // syncing_ is set while syncActiveCell() moves the grid's current cell; a call that arrives in
    // that moment is dropped, as the update is already under way.
    if (syncing_)
        return;
    // The model must go first: syncActiveCell() takes the sheet from it, and the active cell has a
    // valid index only once the model has grown to include it.
    model_->refresh();
    syncTabs();
    syncActiveCell();
}

void SheetGrid::syncTabs()
{
    auto book = app_->activeMemoryWorkbook();
    QStringList names;
    if (book) {
        for (const auto& sheet : book->sheets())
            names << sheet->name();
    }
    QStringList shown;
    for (int i = 0; i < tabs_->count(); ++i)
        shown << tabs_->tabText(i);
    // Removing tabs, adding the first one and setting the current one all emit currentChanged,
    // which would make sheetTabChanged() activate a sheet in the middle of the rebuild.
    const QSignalBlocker block(tabs_);
    // The tabs are rebuilt only when a name or the order differs.
    if (names != shown) {
        while (tabs_->count() > 0)
            tabs_->removeTab(0);
        for (const QString& name : names)
            tabs_->addTab(name);
    }
    if (book && book->activeSheetIndex() != tabs_->currentIndex())
        tabs_->setCurrentIndex(book->activeSheetIndex());
    tabs_->setVisible(book != nullptr);
}

void SheetGrid::syncActiveCell()
{
    auto sheet = model_->sheet();
    grid_->setEnabled(sheet != nullptr);
    // No worksheet has two causes, told apart by whether a workbook is open: its active sheet has
    // no cells, or there is no workbook at all.
    if (!sheet) {
        cellName_->clear();
        auto book = app_->activeMemoryWorkbook();
        cellContent_->setText(book ? ht("Chart sheet: it has no cells.")
                                   : ht("No workbook is open."));
        return;
    }
    const int row = sheet->activeRow();
    const int column = sheet->activeColumn();
    // The sheet counts rows and columns from 1 and the model from 0, so the active cell at row 1,
    // column 1 is index (0, 0).
    const QModelIndex want = model_->index(row - 1, column - 1);
    // Scrolling happens only when the cell really changes, so a repeated sync() does not pull the
    // view back from where the user scrolled.
    if (want.isValid() && grid_->currentIndex() != want) {
        syncing_ = true;
        grid_->setCurrentIndex(want);
        grid_->scrollTo(want);
        syncing_ = false;
    }
    cellName_->setText(nlw::host::cellRefName(row, column));
    QString content = sheet->cellText(row, column);
    // One line in the bar; the grid's tool tip shows the breaks.
    content.replace(QLatin1Char('\n'), QChar(0x21B5));
    if (cellContent_->text() != content)
        cellContent_->setText(content);
}

void SheetGrid::gridCurrentChanged(const QModelIndex& current)
{
    // Only a move by the user is passed on to the sheet; one made by syncActiveCell() came from
    // the sheet in the first place.
    if (syncing_ || !current.isValid())
        return;
    auto sheet = model_->sheet();
    if (!sheet)
        return;
    try {
        sheet->select(current.row() + 1, current.column() + 1);
    } catch (const nlw::AutomationError&) {
        return; // the grid never offers a cell outside the sheet
    }
    syncActiveCell();
}

void SheetGrid::sheetTabChanged(int index)
{
    auto book = app_->activeMemoryWorkbook();
    // A tab bar reports index -1 when it has no current tab left.
    if (!book || index < 0)
        return;
    book->activateSheet(index);
    // Here sync() finds another sheet and resets the model. The signal comes last, so that its
    // receivers find the grid and the tabs already up to date.
    sync();
    emit sheetChosen();
}

} // namespace logicwiz::host
