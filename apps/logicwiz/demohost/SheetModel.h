#pragma once
// The grid's model: the cells of the in-memory application's active sheet, with A, B, ... and
// 1, 2, ... as headers. refresh() follows the application (another sheet, new cells, inserted
// rows) by the sheet's revision, so an unchanged sheet costs nothing.
#include "host/memory/MemoryApplication.h"

#include <QAbstractTableModel>

#include <memory>

namespace logicwiz::host {

class SheetModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SheetModel(std::shared_ptr<nlw::host::MemoryApplication> application,
                        QObject* parent = nullptr);

    // The sheet shown: the active workbook's active worksheet, or nullptr.
    std::shared_ptr<nlw::host::MemoryWorksheet> sheet() const { return sheet_.lock(); }
    // Catches up with the application; returns whether anything shown changed.
    bool refresh();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Typing into a cell: a number stays a number, anything else is text. A failure (a
    // protected sheet) is reported through cellEditFailed and changes nothing.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void cellEditFailed(const QString& message);

private:
    // Room beyond the used range (and the active cell), so that there is always space to
    // type; the sheet's own limits cap it.
    void fitExtent(bool reset);
    // The used range, measured once per change of the sheet (it walks the rows).
    void measureUsed();

    std::shared_ptr<nlw::host::MemoryApplication> application_;
    std::weak_ptr<nlw::host::MemoryWorksheet> sheet_;
    quint64 revision_ = 0;
    int rows_ = 0;
    int columns_ = 0;
    int usedRows_ = 0;
    int usedColumns_ = 0;
};

} // namespace logicwiz::host
