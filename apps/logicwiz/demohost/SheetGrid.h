#pragma once
// The sheet area of the demo host: the name box and the active cell's text, the grid over the
// active sheet, and the sheet tabs. It follows the application (sync) and hands the user's
// choice of cell or sheet back to it.
#include "host/memory/MemoryApplication.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QModelIndex;
class QTabBar;
class QTableView;

namespace logicwiz::host {

class SheetModel;

class SheetGrid final : public QWidget {
    Q_OBJECT
public:
    explicit SheetGrid(std::shared_ptr<nlw::host::MemoryApplication> application,
                       QWidget* parent = nullptr);

    // Brings the grid, the tabs and the active cell up to date with the application.
    void sync();

    QTableView* grid() const { return grid_; }
    SheetModel* model() const { return model_; }

signals:
    // The user chose another sheet on the tabs.
    void sheetChosen();

private:
    void syncTabs();
    void syncActiveCell();
    void gridCurrentChanged(const QModelIndex& current);
    void sheetTabChanged(int index);

    std::shared_ptr<nlw::host::MemoryApplication> app_;
    SheetModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QLabel* cellName_ = nullptr;
    QLineEdit* cellContent_ = nullptr;
    bool syncing_ = false;
};

} // namespace logicwiz::host
