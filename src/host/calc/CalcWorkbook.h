#pragma once
// A Calc spreadsheet document as a host workbook, and its sheets as host worksheets. They hold
// the document's UNO objects; once the document has closed, every call fails as an
// AutomationError instead of reaching a disposed object.
#include "host/ExcelHost.h"
#include "host/calc/ForeignWindow.h"
#include "host/calc/OfficeLink.h"

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>

#include <atomic>
#include <memory>

namespace nlw::calc {

class CalcApplication;

class CalcWorkbook final : public host::Workbook,
                           public std::enable_shared_from_this<CalcWorkbook> {
public:
    CalcWorkbook(std::shared_ptr<OfficeLink> link, std::weak_ptr<CalcApplication> application,
                 css::uno::Reference<css::sheet::XSpreadsheetDocument> document);

    // The document's title ("Untitled 1", "book.xlsx"); the last known one once it closed.
    QString name() const override;
    std::shared_ptr<host::Application> parent() const override;
    std::shared_ptr<host::Sheet> activeSheet() const override;

    // The UNO document, for callers that work with Calc directly (tests, tools).
    const css::uno::Reference<css::sheet::XSpreadsheetDocument>& document() const;
    // The document itself; equal for every wrapper of the same document.
    css::uno::XInterface* identity() const { return identity_.get(); }
    bool closed() const { return closed_; }
    void markClosed(const QString& lastTitle);
    // True the first time only: the host reports a document's close once, whichever of the
    // office's reports comes first.
    bool takeCloseReport() { return !closeReported_.exchange(true); }
    // The X11 id of the window of the document's frame; 0 for a headless office.
    long long frameWindowId() const;
    // That window as a foreign QWindow on xcb, the same object for as long as the document
    // keeps its frame, so that it can stand for the document's window (an owner, a host window);
    // nullptr for a headless office or another platform. Use it from the UI thread.
    QWindow* frameWindow() const { return frameWindow_.of(frameWindowId()); }

    // Makes the sheet of that name (compared as Calc does) the active one; an AutomationError
    // when there is none.
    void activateSheet(const QString& name);
    // The office's name of the filter the document was loaded with ("" for a new document).
    QString filterName() const;
    // Calc saves the document to a file; filter is the office's filter name, for instance
    // "Calc MS Excel 2007 XML" (.xlsx) or "calc8" (.ods). The document keeps its own location.
    void saveCopyAs(const QString& path, const QString& filter) const;
    // Closes the document as a program does (the model's close()), without asking.
    void close();
    // Makes the document's view the office's current one by showing its window (a headless
    // office draws nothing), so that a save in a format that keeps the view (.xlsx) keeps its
    // active sheet and cell: the office takes them only from the view in front.
    void bringViewForward();

private:
    void requireOpen(const QString& what) const;

    std::shared_ptr<OfficeLink> link_;
    std::weak_ptr<CalcApplication> application_;
    css::uno::Reference<css::sheet::XSpreadsheetDocument> document_;
    css::uno::Reference<css::uno::XInterface> identity_;
    mutable QString title_;
    std::atomic<bool> closed_{false};
    std::atomic<bool> closeReported_{false};
    mutable ForeignWindow frameWindow_;
};

class CalcWorksheet final : public host::Worksheet {
public:
    CalcWorksheet(std::shared_ptr<OfficeLink> link, std::weak_ptr<CalcWorkbook> workbook,
                  css::uno::Reference<css::sheet::XSpreadsheet> sheet);

    QString name() const override;
    std::shared_ptr<host::Workbook> workbook() const override;
    std::shared_ptr<host::Application> application() const override;
    bool isProtected() const override;

    const css::uno::Reference<css::sheet::XSpreadsheet>& sheet() const { return sheet_; }

private:
    std::shared_ptr<OfficeLink> link_;
    std::weak_ptr<CalcWorkbook> workbook_;
    css::uno::Reference<css::sheet::XSpreadsheet> sheet_;
};

} // namespace nlw::calc
