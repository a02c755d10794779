/*
 * Shows the active worksheet as a table somewhat larger than its used range. refresh() compares
 * the sheet and its revision with the remembered ones and then resets the model, reports changed
 * cells or just lets the table grow; setData() writes to the sheet and brings the remembered state
 * up to date itself. The sheet is held weakly, so the methods that read it lock it first and
 * handle its absence. Indexes count from 0 here and from 1 in the sheet.
 */
#include "demohost/SheetModel.h"

#include "host/memory/CellReference.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace logicwiz::host {

namespace {
constexpr int MinRows = 200;
constexpr int MinColumns = 26;
constexpr int SpareRows = 100;
constexpr int SpareColumns = 10;
} // namespace

SheetModel::SheetModel(std::shared_ptr<nlw::host::MemoryApplication> application, QObject* parent)
    : QAbstractTableModel(parent), application_(std::move(application))
{
    refresh();
}

bool SheetModel::refresh()
{
    std::shared_ptr<nlw::host::MemoryWorksheet> current;
    if (auto book = application_->activeMemoryWorkbook())
        current = book->activeWorksheet();
    // A destroyed sheet locks to nullptr and so equals a missing current one. The leftover row
    // count shows that the old table still stands and must be reset to empty.
    if (current != sheet_.lock() || (!current && rows_ != 0)) {
        beginResetModel();
        sheet_ = current;
        revision_ = current ? current->revision() : 0;
        // The order matters: measureUsed() reads sheet_, and fitExtent() needs the used range it
        // finds.
        measureUsed();
        fitExtent(true);
        endResetModel();
        return true;
    }
    if (!current)
        return false;
    if (current->revision() == revision_) {
        // A selection beyond the rows shown (the writer selects below what it wrote) only
        // grows the extent.
        fitExtent(false);
        return false;
    }
    revision_ = current->revision();
    measureUsed();
    // New rows and columns are announced before dataChanged, so that the signal's range covers
    // them too.
    fitExtent(false);
    // The view repaints only the cells it shows, so one signal over the whole extent is cheap.
    if (rows_ > 0 && columns_ > 0)
        emit dataChanged(index(0, 0), index(rows_ - 1, columns_ - 1), {Qt::DisplayRole});
    return true;
}

void SheetModel::measureUsed()
{
    auto s = sheet_.lock();
    usedRows_ = s ? s->usedRowCount() : 0;
    usedColumns_ = s ? s->usedColumnCount() : 0;
}

void SheetModel::fitExtent(bool reset)
{
    // Without a sheet both stay 0 and the table is empty.
    int rows = 0;
    int columns = 0;
    if (auto s = sheet_.lock()) {
        // With 350 used rows and the active cell in row 10 this is the largest of 200, 450 and
        // 110, so 450 rows are shown.
        rows = std::max({MinRows, usedRows_ + SpareRows, s->activeRow() + SpareRows});
        columns =
            std::max({MinColumns, usedColumns_ + SpareColumns, s->activeColumn() + SpareColumns});
        rows = std::min(rows, nlw::host::MaxSheetRows);
        columns = std::min(columns, nlw::host::MaxSheetColumns);
    }
    if (reset) {
        // Plain assignment is enough on a reset, because refresh() calls this between
        // beginResetModel() and endResetModel().
        rows_ = rows;
        columns_ = columns;
        return;
    }
    // The extent only grows while a sheet is shown, so the view keeps its scroll position.
    if (rows > rows_) {
        // Qt takes the first and last new row, both included: growing from 200 to 450 rows
        // announces 200 to 449. The count must change between the begin and end calls.
        beginInsertRows(QModelIndex(), rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    }
    if (columns > columns_) {
        beginInsertColumns(QModelIndex(), columns_, columns - 1);
        columns_ = columns;
        endInsertColumns();
    }
}

int SheetModel::rowCount(const QModelIndex& parent) const
{
    // Cells of a table have no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : rows_;
}

int SheetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant SheetModel::data(const QModelIndex& index, int role) const
{
    auto s = sheet_.lock();
    if (!s || !index.isValid())
        return QVariant();
    const nlw::host::CellValue value = s->cell(index.row() + 1, index.column() + 1);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return value.display();
    case Qt::ToolTipRole:
        // A cell written in one piece may hold line breaks; the grid shows its first line.
        return value.display().contains(QLatin1Char('\n')) ? value.display() : QVariant();
    case Qt::TextAlignmentRole:
        if (value.kind == nlw::host::CellValue::Kind::Number)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Horizontal)
        return nlw::host::columnName(section + 1);
    return QString::number(section + 1);
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    auto s = sheet_.lock();
    if (!s || !index.isValid() || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    bool isNumber = false;
    // The C locale makes the dot the decimal point whatever the system's language is.
    const double number = QLocale::c().toDouble(text, &isNumber);
    // "inf" and "nan" convert without an error, so this check sends them to the sheet as text.
    isNumber = isNumber && std::isfinite(number);
    try {
        if (isNumber)
            s->setCellNumber(index.row() + 1, index.column() + 1, number);
        else
            s->setCellText(index.row() + 1, index.column() + 1, text);
    } catch (const nlw::AutomationError& e) {
        emit cellEditFailed(e.message());
        return false;
    }
    // Taking over the new revision keeps the next refresh() from measuring the sheet again and
    // repainting everything for an edit already shown.
    revision_ = s->revision();
    // The used range only grows here; emptying the last used cell does not shrink it until
    // measureUsed() runs again.
    usedRows_ = std::max(usedRows_, index.row() + 1);
    usedColumns_ = std::max(usedColumns_, index.column() + 1);
    fitExtent(false);
    emit dataChanged(index, index, {Qt::DisplayRole});
    return true;
}

} // namespace logicwiz::host
