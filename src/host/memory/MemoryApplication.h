#pragma once
// The in-memory spreadsheet host: the embedded default application behind the wizard and the
// demo host. It keeps open workbooks (one active), reports the active sheet's active cell,
// raises WorkbookBeforeClose before a workbook closes, and loads and saves .xlsx files.
#include "host/ExcelHost.h"
#include "host/memory/MemoryWorkbook.h"

#include <QPointer>
#include <QStringList>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

namespace nlw::host {

class MemoryApplication final : public Application,
                                public std::enable_shared_from_this<MemoryApplication> {
public:
    static std::shared_ptr<MemoryApplication> create();

    // A new workbook ("Book1", "Book2", ... when no name is given) with the given worksheets;
    // it becomes the active workbook.
    std::shared_ptr<MemoryWorkbook> newWorkbook(const QStringList& sheetNames = {"Sheet1"},
                                                const QString& name = QString());
    // Loads an .xlsx file as a new active workbook; failures are AutomationErrors.
    std::shared_ptr<MemoryWorkbook> openWorkbook(const QString& path);
    const std::vector<std::shared_ptr<MemoryWorkbook>>& workbooks() const { return books_; }
    void activateWorkbook(const std::shared_ptr<MemoryWorkbook>& book);
    // Raises WorkbookBeforeClose to every subscriber, then closes the workbook unless a
    // handler cancelled. Returns whether it closed.
    bool closeWorkbook(const std::shared_ptr<MemoryWorkbook>& book);

    std::shared_ptr<MemoryWorkbook> activeMemoryWorkbook() const;
    // The active workbook's active sheet; an AutomationError when there is none or it is not a
    // worksheet.
    std::shared_ptr<MemoryWorksheet> requireActiveWorksheet(const char* operation) const;

    // Called after every change made through the application (pastes, cell writes, inserted
    // rows, selection, workbooks opened, activated or closed), so a view can repaint.
    void setChangeListener(std::function<void()> listener) { changed_ = std::move(listener); }

    void setCaption(const QString& caption) { caption_ = caption; }
    void setMainWindow(QWindow* window)
    {
        mainWindow_ = window;
        mainWindowAlive_ = window;
    }

    // Application
    int activeRow() const override;
    int activeColumn() const override;
    void insertRowAtActiveCell() override;
    void setCellText(int row, int column, const QString& text) override;
    void selectCell(int row, int column) override;
    QString activeCellText() const override;
    // Checks the whole paste first, then inserts its rows in one step: no half-pasted block.
    void applyPaste(const PastePlan& plan) override;
    bool screenUpdating() const override { return screenUpdating_; }
    void setScreenUpdating(bool on) override { screenUpdating_ = on; }
    QString caption() const override { return caption_; }
    QWindow* mainWindow() const override { return mainWindowAlive_ ? mainWindow_ : nullptr; }
    std::shared_ptr<Workbook> activeWorkbook() const override { return activeMemoryWorkbook(); }

private:
    MemoryApplication() = default;
    void notify() const
    {
        if (changed_)
            changed_();
    }

    std::vector<std::shared_ptr<MemoryWorkbook>> books_;
    std::weak_ptr<MemoryWorkbook> active_;
    int nextBookNumber_ = 1;
    bool screenUpdating_ = true;
    QString caption_ = QStringLiteral("Workbooks");
    // Kept as a plain pointer beside a guard on its QObject: QPointer<QWindow>::data() is a
    // checked downcast in sanitizer builds, which would tie every user of the in-memory host
    // (logicwiz's window-less write) to Qt Gui.
    QWindow* mainWindow_ = nullptr;
    QPointer<QObject> mainWindowAlive_;
    std::function<void()> changed_;
};

} // namespace nlw::host
