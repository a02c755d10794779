#pragma once
// What the wizard needs of a spreadsheet host: an application with an active cell and an active
// sheet, its workbooks and sheets, screen updating, the main window that owns the wizard's
// dialogs, and the event raised before a workbook closes. Implementations: host/memory (the
// embedded default) and any remote host. Failures are AutomationErrors with a clear message.
//
// Rows and columns are numbered from 1, as the host's Cells(row, column) takes them.
#include "host/AutomationError.h"
#include "host/WorkbookEvents.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class QWindow;

namespace nlw::host {

class Application;
class Workbook;

enum class SheetKind { Worksheet, Chart };

// The whole effect of one paste, worked out before anything is written, so that a remote host
// can apply it in a few calls and a paste that cannot succeed fails before it starts.
struct PastePlan {
    struct Write {
        int row;
        int column;
        QString text;
    };
    int insertAt = 0;          // row at which whole rows are inserted (the active row)
    int insertCount = 0;       // rows inserted there, pushing the content at and below it down
    std::vector<Write> writes; // cells written after the insertion, in order
    std::optional<std::pair<int, int>> select; // (row, column) selected at the end
};

class Sheet {
public:
    virtual ~Sheet() = default;
    virtual QString name() const = 0;
    virtual SheetKind kind() const = 0;
    virtual std::shared_ptr<Workbook> workbook() const = 0;
};

class Worksheet : public Sheet {
public:
    SheetKind kind() const override { return SheetKind::Worksheet; }
    virtual std::shared_ptr<Application> application() const = 0;
    virtual bool isProtected() const = 0;
};

class Workbook {
public:
    virtual ~Workbook() = default;
    virtual QString name() const = 0;
    // The application that owns the workbook (the workbook's Parent).
    virtual std::shared_ptr<Application> parent() const = 0;
    virtual std::shared_ptr<Sheet> activeSheet() const = 0;
};

class Application {
public:
    virtual ~Application() = default;

    // The active cell of the active sheet of the active workbook.
    virtual int activeRow() const = 0;
    virtual int activeColumn() const = 0;
    // A new empty row takes the active cell's row; the content from there down moves down by
    // one row; the active cell keeps its row and column.
    virtual void insertRowAtActiveCell() = 0;
    // Sets the value of a cell of the active sheet. Text stays text: "=A1" is never a formula.
    virtual void setCellText(int row, int column, const QString& text) = 0;
    // Selects a cell of the active sheet; it becomes the active cell.
    virtual void selectCell(int row, int column) = 0;
    // The text of the active cell of the active sheet, as the cell shows it.
    virtual QString activeCellText() const = 0;
    // Applies a worked-out paste. The default runs it through the operations above; hosts
    // with cheaper block operations override it. Either way the end state is the same.
    virtual void applyPaste(const PastePlan& plan);

    virtual bool screenUpdating() const = 0;
    virtual void setScreenUpdating(bool on) = 0;
    // The title of the host's main window.
    virtual QString caption() const = 0;
    // The window that owns the wizard's dialogs, or nullptr when there is none.
    virtual QWindow* mainWindow() const = 0;

    virtual std::shared_ptr<Workbook> activeWorkbook() const = 0;

    // Raised before any workbook of this application closes, to every subscriber.
    WorkbookEvents& workbookEvents() { return events_; }

private:
    WorkbookEvents events_;
};

} // namespace nlw::host
