#pragma once
// A workbook of the in-memory host: an ordered list of sheets (worksheets and chart sheets),
// one of them active, and the file it was loaded from or saved to.
#include "host/ExcelHost.h"
#include "host/memory/MemoryWorksheet.h"
#include "host/memory/WorkbookLosses.h"

#include <memory>
#include <vector>

namespace nlw::host {

class MemoryApplication;

class MemoryWorkbook final : public Workbook, public std::enable_shared_from_this<MemoryWorkbook> {
public:
    MemoryWorkbook(std::weak_ptr<MemoryApplication> application, QString name);

    QString name() const override { return name_; }
    void setName(const QString& name) { name_ = name; }
    QString path() const { return path_; }
    std::shared_ptr<Application> parent() const override;
    std::shared_ptr<MemoryApplication> application() const { return application_.lock(); }
    std::shared_ptr<Sheet> activeSheet() const override;
    // The active sheet if it is a worksheet, else nullptr.
    std::shared_ptr<MemoryWorksheet> activeWorksheet() const;

    // Sheet names are unique, compared case-insensitively; a clash is an AutomationError.
    std::shared_ptr<MemoryWorksheet> addWorksheet(const QString& name);
    std::shared_ptr<MemoryChartSheet> addChartSheet(const QString& name);

    const std::vector<std::shared_ptr<Sheet>>& sheets() const { return sheets_; }
    std::shared_ptr<Sheet> sheet(const QString& name) const;
    std::shared_ptr<MemoryWorksheet> worksheet(const QString& name) const;
    int activeSheetIndex() const { return active_; }
    void activateSheet(int index);
    void activateSheet(const QString& name);

    // What the file it was loaded from held that this host cannot keep; empty for a new
    // workbook, and once a save has let it go.
    const WorkbookLosses& losses() const { return losses_; }
    void setLosses(WorkbookLosses losses) { losses_ = std::move(losses); }

    enum class Losses { Refuse, Accept };
    // Writes the workbook as .xlsx; the path becomes the workbook's. Unless told to accept
    // them, a save that would drop what losses() lists is refused and writes nothing.
    // Failures are AutomationErrors.
    void saveAs(const QString& path, Losses losses = Losses::Refuse);

    bool isOpen() const { return open_; }
    // Called by the application when it closes the workbook.
    void markClosed() { open_ = false; }
    void setPath(const QString& path) { path_ = path; }

private:
    void checkNewName(const QString& name) const;

    std::weak_ptr<MemoryApplication> application_;
    QString name_;
    QString path_;
    std::vector<std::shared_ptr<Sheet>> sheets_;
    WorkbookLosses losses_;
    int active_ = 0;
    bool open_ = true;
};

} // namespace nlw::host
