/*
 * Keeps the ordered sheets and the index of the active one, and checks a request before either
 * changes. The workbook owns its sheets, while each sheet gets only a weak pointer back, so the
 * two do not keep each other alive. Saving first looks at the recorded losses, then hands the
 * writing to saveXlsx, and updates the workbook's own path and losses last.
 */
#include "host/memory/MemoryWorkbook.h"

#include "host/memory/MemoryApplication.h"
#include "host/memory/XlsxFile.h"

namespace nlw::host {

MemoryWorkbook::MemoryWorkbook(std::weak_ptr<MemoryApplication> application, QString name)
    : application_(std::move(application)), name_(std::move(name))
{
}

std::shared_ptr<Application> MemoryWorkbook::parent() const
{
    return application_.lock();
}

std::shared_ptr<Sheet> MemoryWorkbook::activeSheet() const
{
    // The index starts at 0, so the first sheet added is active without a call; a workbook with no
    // sheets gives nullptr.
    if (active_ < 0 || active_ >= static_cast<int>(sheets_.size()))
        return nullptr;
    return sheets_[static_cast<size_t>(active_)];
}

std::shared_ptr<MemoryWorksheet> MemoryWorkbook::activeWorksheet() const
{
    return std::dynamic_pointer_cast<MemoryWorksheet>(activeSheet());
}

void MemoryWorkbook::checkNewName(const QString& name) const
{
    if (name.isEmpty())
        throw AutomationError(QStringLiteral("A sheet needs a name."));
    // The lookup covers both kinds of sheet, so a chart sheet "Data" blocks a worksheet "data".
    if (sheet(name))
        throw AutomationError(
            QStringLiteral("The workbook \"%1\" already has a sheet named \"%2\".")
                .arg(name_, name));
}

std::shared_ptr<MemoryWorksheet> MemoryWorkbook::addWorksheet(const QString& name)
{
    checkNewName(name);
    // weak_from_this needs the workbook to be held by a shared_ptr; otherwise the sheet's pointer
    // back is empty.
    auto sheet = std::make_shared<MemoryWorksheet>(weak_from_this(), name);
    sheets_.push_back(sheet);
    return sheet;
}

std::shared_ptr<MemoryChartSheet> MemoryWorkbook::addChartSheet(const QString& name)
{
    checkNewName(name);
    auto sheet = std::make_shared<MemoryChartSheet>(weak_from_this(), name);
    sheets_.push_back(sheet);
    return sheet;
}

std::shared_ptr<Sheet> MemoryWorkbook::sheet(const QString& name) const
{
    for (const auto& s : sheets_) {
        if (s->name().compare(name, Qt::CaseInsensitive) == 0)
            return s;
    }
    return nullptr;
}

std::shared_ptr<MemoryWorksheet> MemoryWorkbook::worksheet(const QString& name) const
{
    return std::dynamic_pointer_cast<MemoryWorksheet>(sheet(name));
}

void MemoryWorkbook::activateSheet(int index)
{
    // Indexes count from 0 but the message from 1: a bad index 4 is reported as sheet number 5.
    if (index < 0 || index >= static_cast<int>(sheets_.size()))
        throw AutomationError(QStringLiteral("The workbook \"%1\" has no sheet number %2.")
                                  .arg(name_)
                                  .arg(index + 1));
    active_ = index;
}

void MemoryWorkbook::activateSheet(const QString& name)
{
    for (size_t i = 0; i < sheets_.size(); ++i) {
        if (sheets_[i]->name().compare(name, Qt::CaseInsensitive) == 0) {
            active_ = static_cast<int>(i);
            return;
        }
    }
    throw AutomationError(
        QStringLiteral("The workbook \"%1\" has no sheet named \"%2\".").arg(name_, name));
}

void MemoryWorkbook::saveAs(const QString& path, Losses losses)
{
    if (losses == Losses::Refuse && !losses_.isEmpty())
        throw AutomationError(
            QStringLiteral("Cannot save \"%1\": it would lose what the workbook holds and this "
                           "host cannot keep: %2. Nothing was written.")
                .arg(path, losses_.describe()));
    // If this throws, path_ and losses_ stay as they were, so the next save meets the same check.
    saveXlsx(*this, path);
    path_ = path;
    losses_ = WorkbookLosses();
}

} // namespace nlw::host
