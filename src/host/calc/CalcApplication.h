#pragma once
// The host application over a Calc office: the active cell and sheet of the current spreadsheet
// document, cell writes, row insertion, selection, screen updating, the frame's title and
// window, and WorkbookBeforeClose from the office's document events (while one document is
// served, only that document's close).
//
// Threading: create and use it on the UI thread. The office reports closing documents on bridge
// threads; those reports are queued to the QCoreApplication's thread (or, without one, kept
// until deliverPendingEvents()), so subscribers always run on the UI thread.
#include "host/ExcelHost.h"
#include "host/calc/CalcWorkbook.h"
#include "host/calc/OfficeLink.h"

#include <com/sun/star/document/XDocumentEventListener.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XModel.hpp>

#include <QWindow>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace nlw::calc {

class CalcApplication final : public host::Application,
                              public std::enable_shared_from_this<CalcApplication> {
public:
    // Use create(): the application subscribes to the office's events on behalf of itself.
    static std::shared_ptr<CalcApplication> create(std::shared_ptr<OfficeLink> link);
    // Ends the subscription (endSubscription).
    ~CalcApplication() override;
    // Gives back the controller locks we hold and ends the subscription to the office's events,
    // so that no call of the office into us is under way while the office ends. Idempotent.
    void endSubscription() noexcept;

    int activeRow() const override;
    int activeColumn() const override;
    void insertRowAtActiveCell() override;
    void setCellText(int row, int column, const QString& text) override;
    void selectCell(int row, int column) override;
    QString activeCellText() const override;
    // One insertion of all rows, one write per block of cells, one selection.
    void applyPaste(const host::PastePlan& plan) override;

    bool screenUpdating() const override;
    void setScreenUpdating(bool on) override;
    QString caption() const override;
    // The current (or served) document's frame window as a foreign QWindow on the xcb
    // platform, that document's own (CalcWorkbook::frameWindow); nullptr for a headless office
    // or another platform.
    QWindow* mainWindow() const override;

    std::shared_ptr<host::Workbook> activeWorkbook() const override;

    // Serving one document's command (the office extension's menu): while that document is open
    // the host works on it, and its frame's window owns the dialogs, whichever document the
    // office has in front; nullptr goes back to the office's current document.
    void serveOnly(std::shared_ptr<CalcWorkbook> book);

    // A document closes for real (the office's notifyClosing, which a close listener of the
    // caller's received): WorkbookBeforeClose now, once; the document's OnUnload later raises
    // nothing more.
    void reportClosing(const std::shared_ptr<CalcWorkbook>& book, const QString& title);

    // The wrapper of a document of this office, made the current one.
    std::shared_ptr<CalcWorkbook>
    adopt(const css::uno::Reference<css::sheet::XSpreadsheetDocument>& document);
    // Delivers closing reports queued while no QCoreApplication existed.
    void deliverPendingEvents();

private:
    explicit CalcApplication(std::shared_ptr<OfficeLink> link);
    void listen();
    void raiseClosing(const css::uno::Reference<css::uno::XInterface>& model, const QString& title);

    struct Target; // the current document's controller and active sheet
    Target target(const QString& what) const;
    std::shared_ptr<CalcWorkbook> currentWorkbook(const QString& what) const;
    std::shared_ptr<CalcWorkbook>
    wrapperOf(const css::uno::Reference<css::uno::XInterface>& model) const;
    std::pair<int, int> sheetSize(const Target& t) const;
    void checkCell(const Target& t, int row, int column, const QString& what) const;
    void checkWritable(const Target& t, int row, int column, const QString& what) const;
    std::pair<int, int> activeCell(const Target& t) const;
    void select(const Target& t, int row, int column) const;

    std::shared_ptr<OfficeLink> link_;
    css::uno::Reference<css::document::XDocumentEventListener> listener_;
    mutable std::vector<std::weak_ptr<CalcWorkbook>> workbooks_;
    mutable std::weak_ptr<CalcWorkbook> current_;
    std::weak_ptr<CalcWorkbook> served_;
    mutable std::optional<std::pair<int, int>> sheetSize_;
    std::vector<css::uno::Reference<css::frame::XModel>> locked_; // our lockControllers calls
    // Closing reports waiting for deliverPendingEvents(), filled on bridge threads.
    struct PendingReports {
        std::mutex mutex;
        std::vector<std::function<void()>> reports;
    };
    std::shared_ptr<PendingReports> pending_ = std::make_shared<PendingReports>();
};

} // namespace nlw::calc
