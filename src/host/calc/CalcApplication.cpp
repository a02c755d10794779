/*
 * Drives a running office over a link, so that the wizard can read and change the current
 * spreadsheet and hear when it closes. An operation first resolves a Target (workbook, controller,
 * sheet), then checks its cells, then acts, with its office calls going through link_->call. Close
 * events arrive on bridge threads and are handed over as closures that run raiseClosing() later.
 * Workbook wrappers are held weakly here, one per document for as long as somebody uses it. Rows
 * and columns are 1-based in this class and 0-based in the office's interfaces.
 */
#include "host/calc/CalcApplication.h"

#include "base/Logging.h"
#include "host/calc/PasteBlocks.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/document/XDocumentEventBroadcaster.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/frame/theGlobalEventBroadcaster.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/CellProtection.hpp>
#include <com/sun/star/util/XProtectable.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <cppuhelper/implbase1.hxx>

#include <QCoreApplication>
#include <QMetaObject>

#include <map>
#include <set>

namespace nlw::calc {

using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// Receives the office's document events on bridge threads. A document is reported when it
// really closes (OnUnload), whether a program closes it or the user: a user's close first
// raises OnPrepareUnload, then asks whether to save, and may be cancelled there or by a close
// listener's veto, and the wizard then stays with the document. It only records and hands
// on; it never waits for the UI thread, which may itself be inside a call to the office (a
// close() that raises the event).
class CloseListener : public cppu::WeakImplHelper1<css::document::XDocumentEventListener> {
public:
    using Sink = std::function<void(const Reference<css::uno::XInterface>&, const QString&)>;
    explicit CloseListener(Sink sink) : sink_(std::move(sink)) {}

    void SAL_CALL documentEventOccured(const css::document::DocumentEvent& event) override
    {
        if (event.EventName != "OnUnload")
            return;
        Reference<css::uno::XInterface> model;
        QString title;
        try {
            // Text documents and other components raise the same event; those that are not
            // spreadsheets are dropped here.
            if (!Reference<css::sheet::XSpreadsheetDocument>(event.Source, UNO_QUERY).is())
                return;
            // Taken before the title is asked for, so a title that cannot be read costs the report
            // its title and not its document. The XInterface reference is what wrapperOf() later
            // compares, as UNO defines object identity on that interface.
            model.set(event.Source, UNO_QUERY);
            Reference<css::frame::XTitle> named(event.Source, UNO_QUERY);
            if (named.is())
                title = toQString(named->getTitle());
        } catch (const css::uno::Exception&) {
            // A document in the middle of closing may refuse; the report still counts.
        }
        if (model.is())
            sink_(model, title);
    }
    // Nothing to let go of: the listener keeps no reference to the broadcaster.
    void SAL_CALL disposing(const css::lang::EventObject&) override {}

private:
    Sink sink_;
};

} // namespace

// What one operation works on, resolved once by target(). Passing it along keeps the checks and
// the change on the same sheet, even if the user switches to another sheet or document in between.
struct CalcApplication::Target {
    std::shared_ptr<CalcWorkbook> workbook;
    Reference<css::frame::XController> controller;
    Reference<css::sheet::XSpreadsheet> sheet;
};

std::shared_ptr<CalcApplication> CalcApplication::create(std::shared_ptr<OfficeLink> link)
{
    std::shared_ptr<CalcApplication> app(new CalcApplication(std::move(link)));
    // A separate step after construction, because listen() uses weak_from_this(), which is still
    // empty while the constructor runs.
    app->listen();
    return app;
}

CalcApplication::CalcApplication(std::shared_ptr<OfficeLink> link) : link_(std::move(link)) {}

CalcApplication::~CalcApplication()
{
    endSubscription();
}

// Gives back what this object holds in the office: its controller locks and its listener. Being
// noexcept it can run from the destructor, and a second run returns at once, because the first one
// cleared listener_.
void CalcApplication::endSubscription() noexcept
{
    if (!link_->alive() || !listener_.is())
        return;
    try {
        link_->call(QStringLiteral("Ending the event subscription"), [&] {
            for (auto& model : locked_) {
                // Caught for each document, so that one refusal stops neither the remaining
                // unlocks nor the removal of the listener below.
                try {
                    model->unlockControllers();
                } catch (const css::uno::Exception& e) {
                    qCWarning(logCalc) << "a document stays locked:" << toQString(e.Message);
                }
            }
            if (listener_.is())
                Reference<css::document::XDocumentEventBroadcaster>(
                    css::frame::theGlobalEventBroadcaster::get(link_->context()), UNO_QUERY_THROW)
                    ->removeDocumentEventListener(listener_);
        });
    } catch (const AutomationError& e) {
        // The office went away; nothing is left to release.
        qCDebug(logCalc) << "nothing to release:" << e.message();
    }
    locked_.clear();
    listener_.clear();
}

void CalcApplication::listen()
{
    // The bridge thread never holds the application itself: should it hold the last reference,
    // the application would end on that thread, inside the office's call.
    std::weak_ptr<CalcApplication> weak = weak_from_this();
    std::shared_ptr<PendingReports> pending = pending_;
    listener_ = new CloseListener(
        [weak, pending](const Reference<css::uno::XInterface>& model, const QString& title) {
            // Runs later on another thread, so it carries its own references to the model and the
            // title; if the application has ended by then, it does nothing.
            auto deliver = [weak, model, title] {
                if (auto app = weak.lock())
                    app->raiseClosing(model, title);
            };
            // Queued even if the event comes in on the UI thread, so handlers never run inside the
            // office's call. Without a Qt application object there is no event loop to post to,
            // and the report waits in pending_ until deliverPendingEvents() is called.
            if (auto* core = QCoreApplication::instance()) {
                QMetaObject::invokeMethod(core, deliver, Qt::QueuedConnection);
                return;
            }
            std::lock_guard lock(pending->mutex);
            pending->reports.push_back(deliver);
        });
    link_->call(QStringLiteral("Subscribing to the office's events"), [&] {
        Reference<css::document::XDocumentEventBroadcaster>(
            css::frame::theGlobalEventBroadcaster::get(link_->context()), UNO_QUERY_THROW)
            ->addDocumentEventListener(listener_);
    });
}

// Runs the waiting close reports on the caller's thread, in the order they arrived.
void CalcApplication::deliverPendingEvents()
{
    std::vector<std::function<void()>> due;
    {
        // The list is swapped out and the lock released before a report runs: a handler may close
        // a document, and the listener needs this mutex to add that new report.
        std::lock_guard lock(pending_->mutex);
        due.swap(pending_->reports);
    }
    for (auto& deliver : due)
        deliver();
}

void CalcApplication::raiseClosing(const Reference<css::uno::XInterface>& model,
                                   const QString& title)
{
    auto workbook = wrapperOf(model);
    // A document nobody has a wrapper for still gets one for the report. It is not added to
    // workbooks_, as it has no use after the handlers have run.
    if (!workbook) {
        workbook = std::make_shared<CalcWorkbook>(
            link_, weak_from_this(), Reference<css::sheet::XSpreadsheetDocument>(model, UNO_QUERY));
    }
    // Comes before the test for the served document, so that a wrapper held elsewhere learns of
    // its document's end even when no event is raised.
    workbook->markClosed(title);
    // Serving one document, another's close leaves the wizard that serves this one alone.
    if (auto served = served_.lock(); served && served->identity() != workbook->identity())
        return;
    // reportClosing() asks the same question, so both ways of learning of a close pass through the
    // workbook's own record of it. The cancel flag that raiseBeforeClose() returns is dropped: at
    // OnUnload the close can no longer be stopped.
    if (workbook->takeCloseReport())
        workbookEvents().raiseBeforeClose(workbook);
}

// The way in for a caller that already has the wrapper: it runs at once on the caller's thread,
// without the lookup and without the test for the served document.
void CalcApplication::reportClosing(const std::shared_ptr<CalcWorkbook>& book, const QString& title)
{
    book->markClosed(title);
    if (book->takeCloseReport())
        workbookEvents().raiseBeforeClose(book);
}

// Finds the live wrapper of a document, or null. The same pass removes the entries whose workbook
// is gone, which is why the search sits inside the erase predicate and does not stop at a match.
std::shared_ptr<CalcWorkbook>
CalcApplication::wrapperOf(const Reference<css::uno::XInterface>& model) const
{
    std::shared_ptr<CalcWorkbook> found;
    std::erase_if(workbooks_, [&](const std::weak_ptr<CalcWorkbook>& weak) {
        auto book = weak.lock();
        if (book && book->identity() == model.get())
            found = book;
        return !book;
    });
    return found;
}

// Returns the one wrapper of a document, creating it at need, and makes it the fallback for
// currentWorkbook(). Sharing the wrapper matters because the closed state is kept in it: with two
// wrappers, one would miss the close.
std::shared_ptr<CalcWorkbook>
CalcApplication::adopt(const Reference<css::sheet::XSpreadsheetDocument>& document)
{
    // The query may itself travel to the office, so it goes through the link like any other call.
    auto identity = link_->call(QStringLiteral("Reading the document"), [&] {
        return Reference<css::uno::XInterface>(document, UNO_QUERY_THROW);
    });
    auto book = wrapperOf(identity);
    if (!book) {
        book = std::make_shared<CalcWorkbook>(link_, weak_from_this(), document);
        workbooks_.push_back(book);
    }
    current_ = book;
    return book;
}

// Binds the application to one document. The reference is weak, so the caller must keep the book
// alive; once it is gone, or if null is given, the current document counts again and closes of
// other documents are reported.
void CalcApplication::serveOnly(std::shared_ptr<CalcWorkbook> book)
{
    served_ = book;
}

// Chooses the workbook in three steps: the served one while it is open, then the document in
// front, then the one adopted last. With a text document in front, for example, the query yields
// nothing and the last spreadsheet is used, provided its wrapper is still alive and not marked
// closed.
std::shared_ptr<CalcWorkbook> CalcApplication::currentWorkbook(const QString& what) const
{
    if (auto served = served_.lock(); served && !served->closed())
        return served;
    // The office's current document when it is a spreadsheet (the user may have switched),
    // else the spreadsheet we opened last.
    auto current = link_->call(what, [&] {
        return Reference<css::sheet::XSpreadsheetDocument>(link_->desktop()->getCurrentComponent(),
                                                           UNO_QUERY);
    });
    // Adopting changes only which wrappers are remembered, hence the cast in a const method.
    if (current.is())
        return const_cast<CalcApplication*>(this)->adopt(current);
    auto book = current_.lock();
    if (!book || book->closed())
        throw AutomationError(QStringLiteral("%1 failed: no spreadsheet is open").arg(what));
    return book;
}

std::shared_ptr<host::Workbook> CalcApplication::activeWorkbook() const
{
    try {
        return currentWorkbook(QStringLiteral("Reading the active workbook"));
    } catch (const AutomationError& e) {
        // Null means that no workbook is open; a lost office is a different matter and stays an
        // error.
        if (!link_->alive())
            throw;
        qCWarning(logCalc) << "no active workbook:" << e.message();
        return nullptr;
    }
}

CalcApplication::Target CalcApplication::target(const QString& what) const
{
    Target t;
    t.workbook = currentWorkbook(what);
    link_->call(what, [&] {
        Reference<css::frame::XModel> model(t.workbook->document(), UNO_QUERY_THROW);
        t.controller = model->getCurrentController();
        Reference<css::sheet::XSpreadsheetView> view(t.controller, UNO_QUERY_THROW);
        t.sheet = view->getActiveSheet();
    });
    // A controller can be there without a sheet in front, so this is tested apart from the queries
    // above, which throw by themselves.
    if (!t.sheet.is())
        throw AutomationError(
            QStringLiteral("%1 failed: the workbook has no active sheet").arg(what));
    return t;
}

// Asked of the office once and then kept, so the many cell checks of a paste cost no further
// calls. The first sheet asked about gives the size used for the later ones.
std::pair<int, int> CalcApplication::sheetSize(const Target& t) const
{
    if (!sheetSize_) {
        sheetSize_ = link_->call(QStringLiteral("Reading the sheet's size"), [&] {
            Reference<css::table::XColumnRowRange> range(t.sheet, UNO_QUERY_THROW);
            return std::pair<int, int>(range->getRows()->getCount(),
                                       range->getColumns()->getCount());
        });
    }
    return *sheetSize_;
}

// Must come before getCellByPosition(), which throws on a position outside the sheet; here the
// error names the cell and the limits. Row 0 or column 0 is refused too, as both count from 1.
void CalcApplication::checkCell(const Target& t, int row, int column, const QString& what) const
{
    const auto [rows, columns] = sheetSize(t);
    if (row < 1 || row > rows || column < 1 || column > columns)
        throw AutomationError(QStringLiteral("%1 failed: row %2, column %3 is outside the sheet "
                                             "(rows 1 to %4, columns 1 to %5)")
                                  .arg(what)
                                  .arg(row)
                                  .arg(column)
                                  .arg(rows)
                                  .arg(columns));
}

// Calc ignores a write to a locked cell of a protected sheet without an error; we refuse it, so
// a write that does not happen is never reported as done.
void CalcApplication::checkWritable(const Target& t, int row, int column, const QString& what) const
{
    // Column 0 stands for the whole row. On a sheet without protection the answer is false at
    // once, as a cell's locked flag has no effect there.
    const bool locked = link_->call(what, [&] {
        if (!Reference<css::util::XProtectable>(t.sheet, UNO_QUERY_THROW)->isProtected())
            return false;
        if (column == 0)
            return true; // whole rows: inserting is refused on a protected sheet
        // The office takes the column first and counts from 0: row 5, column 3 is
        // getCellByPosition(2, 4).
        Reference<css::beans::XPropertySet> cell(t.sheet->getCellByPosition(column - 1, row - 1),
                                                 UNO_QUERY_THROW);
        css::util::CellProtection protection;
        cell->getPropertyValue(rtl::OUString("CellProtection")) >>= protection;
        return bool(protection.IsLocked);
    });
    if (locked)
        throw AutomationError(QStringLiteral("%1 failed: the sheet is protected").arg(what));
}

// Takes the first cell of the selection, not the cursor's place in it: with B3:D7 selected,
// StartRow 2 and StartColumn 1 give row 3, column 2. With several ranges selected, the first in
// the office's list counts. A selected drawing object has neither interface and ends in an error.
std::pair<int, int> CalcApplication::activeCell(const Target& t) const
{
    return link_->call(QStringLiteral("Reading the active cell"), [&] {
        Reference<css::view::XSelectionSupplier> supplier(t.controller, UNO_QUERY_THROW);
        const Any selection = supplier->getSelection();
        css::table::CellRangeAddress address;
        Reference<css::sheet::XCellRangeAddressable> range(selection, UNO_QUERY);
        Reference<css::sheet::XSheetCellRanges> ranges;
        if (!range.is())
            ranges.set(selection, UNO_QUERY);
        if (range.is()) {
            address = range->getRangeAddress(); // a cell, or a range: its first cell
        } else if (ranges.is()) {
            const auto all = ranges->getRangeAddresses();
            if (!all.hasElements())
                throw AutomationError(QStringLiteral("Reading the active cell failed: "
                                                     "nothing is selected"));
            address = all[0];
        } else {
            throw AutomationError(QStringLiteral("Reading the active cell failed: the "
                                                 "selection is not a cell"));
        }
        return std::pair<int, int>(address.StartRow + 1, address.StartColumn + 1);
    });
}

// Resolves the target and the selection afresh, as activeColumn() does, so two separate calls may
// see different cells if the user clicks in between.
int CalcApplication::activeRow() const
{
    return activeCell(target(QStringLiteral("Reading the active cell"))).first;
}

int CalcApplication::activeColumn() const
{
    return activeCell(target(QStringLiteral("Reading the active cell"))).second;
}

QString CalcApplication::activeCellText() const
{
    const auto t = target(QStringLiteral("Reading the active cell"));
    // One target serves both finding the cell and reading it, so the text comes from the sheet the
    // position was read on.
    const auto [row, column] = activeCell(t);
    return link_->call(QStringLiteral("Reading the active cell"), [&] {
        return toQString(Reference<css::text::XText>(
                             t.sheet->getCellByPosition(column - 1, row - 1), UNO_QUERY_THROW)
                             ->getString());
    });
}

void CalcApplication::select(const Target& t, int row, int column) const
{
    const QString what = QStringLiteral("Selecting row %1, column %2").arg(row).arg(column);
    checkCell(t, row, column, what);
    link_->call(what, [&] {
        Reference<css::view::XSelectionSupplier> supplier(t.controller, UNO_QUERY_THROW);
        supplier->select(Any(t.sheet->getCellByPosition(column - 1, row - 1)));
    });
}

void CalcApplication::selectCell(int row, int column)
{
    select(target(QStringLiteral("Selecting a cell")), row, column);
}

void CalcApplication::insertRowAtActiveCell()
{
    // With row 5 active the index is 4: the new row becomes row 5 and the old one moves down to
    // row 6.
    const auto t = target(QStringLiteral("Inserting a row"));
    const int row = activeCell(t).first;
    const QString what = QStringLiteral("Inserting a row at row %1").arg(row);
    checkWritable(t, row, 0, what);
    link_->call(what, [&] {
        Reference<css::table::XColumnRowRange> range(t.sheet, UNO_QUERY_THROW);
        // Calc refuses (with a bare RuntimeException) when the last row holds content.
        range->getRows()->insertByIndex(row - 1, 1);
    });
}

void CalcApplication::setCellText(int row, int column, const QString& text)
{
    const auto t = target(QStringLiteral("Writing a cell"));
    const QString what = QStringLiteral("Writing row %1, column %2").arg(row).arg(column);
    // The range check comes first, because checkWritable() fetches the cell to read its
    // protection.
    checkCell(t, row, column, what);
    checkWritable(t, row, column, what);
    link_->call(what, [&] {
        // As text, never as a formula: "=A1" stays the string "=A1".
        Reference<css::text::XText>(t.sheet->getCellByPosition(column - 1, row - 1),
                                    UNO_QUERY_THROW)
            ->setString(toOUString(text));
    });
}

// Works in three stages: check, insert the rows, write the blocks. The stages after the checks are
// separate office calls with no rollback, so if the office refuses one of them, the earlier ones
// stay in the sheet.
void CalcApplication::applyPaste(const host::PastePlan& plan)
{
    const auto t = target(QStringLiteral("Pasting"));
    const QString what = QStringLiteral("Pasting");
    // Everything is checked before the first change, so a paste that cannot succeed changes
    // nothing.
    const auto [rows, columns] = sheetSize(t);
    if (plan.insertCount > 0) {
        checkCell(t, plan.insertAt, 1, what);
        // The last inserted row must still fit: 3 rows at row 5 end at 5 + 3 - 1 = 7, while 3 rows
        // at the last but one row would end one past the sheet.
        if (plan.insertAt + plan.insertCount - 1 > rows)
            throw AutomationError(QStringLiteral("Pasting failed: %1 rows cannot be inserted at "
                                                 "row %2 (the sheet has %3 rows)")
                                      .arg(plan.insertCount)
                                      .arg(plan.insertAt)
                                      .arg(rows));
        checkWritable(t, plan.insertAt, 0, what);
    }
    for (const auto& write : plan.writes)
        checkCell(t, write.row, write.column, what);
    if (plan.select)
        checkCell(t, plan.select->first, plan.select->second, what);
    const auto blocks = pasteBlocks(plan);
    // With an insertion the whole-row check above has already refused a protected sheet, so asking
    // about single cells would add nothing. Without one, a protected sheet may still have unlocked
    // cells, and each cell of the blocks is asked about, including those for which the plan has no
    // text.
    if (plan.insertCount == 0) {
        for (const auto& block : blocks)
            for (int r = 0; r < block.rows; ++r)
                for (int c = 0; c < block.columns; ++c)
                    checkWritable(t, block.top + r, block.left + c, what);
    }
    // The base form reselects the active cell after inserting; keep it where it was.
    std::optional<std::pair<int, int>> finalSelection = plan.select;
    // Read before the insertion, which could shift the selection along with its row. It also
    // belongs ahead of the first change because it throws when no cell is selected.
    if (!finalSelection && plan.insertCount > 0)
        finalSelection = activeCell(t);

    if (plan.insertCount > 0) {
        link_->call(
            QStringLiteral("Inserting %1 rows at row %2").arg(plan.insertCount).arg(plan.insertAt),
            [&] {
                Reference<css::table::XColumnRowRange> range(t.sheet, UNO_QUERY_THROW);
                range->getRows()->insertByIndex(plan.insertAt - 1, plan.insertCount);
            });
    }
    // Runs after the insertion, so the rows of the blocks are those of the sheet with the new rows
    // in it.
    for (const auto& block : blocks) {
        link_->call(
            QStringLiteral("Writing row %1, column %2").arg(block.top).arg(block.left), [&] {
                // The only cell is dereferenced without a test, so a one-cell block has to carry a
                // text.
                if (block.cells.size() == 1) {
                    Reference<css::text::XText>(
                        t.sheet->getCellByPosition(block.left - 1, block.top - 1), UNO_QUERY_THROW)
                        ->setString(toOUString(*block.cells.front()));
                    return;
                }
                // One call writes the whole block. The data array takes values and strings, not
                // formulas, so "=A1" stays text here as it does in setCellText().
                Sequence<Sequence<Any>> data(block.rows);
                auto* rowsOut = data.getArray();
                for (int r = 0; r < block.rows; ++r) {
                    rowsOut[r].realloc(block.columns);
                    auto* cellsOut = rowsOut[r].getArray();
                    for (int c = 0; c < block.columns; ++c) {
                        // The cells lie row by row: in a block 3 columns wide, r = 1 and c = 2 is
                        // cell 1 * 3 + 2 = 5.
                        const auto& cell = block.cells[r * block.columns + c];
                        // An empty string leaves the cell empty; a void would be #N/A.
                        cellsOut[c] <<= cell ? toOUString(*cell) : rtl::OUString();
                    }
                }
                // The end positions are inclusive and 0-based: left 2 with 3 columns runs from 1
                // to 2 + 3 - 2 = 3, columns B to D. The range must have exactly the shape of the
                // data, or setDataArray() throws.
                Reference<css::sheet::XCellRangeData>(
                    t.sheet->getCellRangeByPosition(block.left - 1, block.top - 1,
                                                    block.left + block.columns - 2,
                                                    block.top + block.rows - 2),
                    UNO_QUERY_THROW)
                    ->setDataArray(data);
            });
    }
    if (finalSelection)
        select(t, finalSelection->first, finalSelection->second);
}

// Reports the document's state whoever caused it: it is false as well when somebody else holds a
// lock, and setScreenUpdating(true) does not lift that one.
bool CalcApplication::screenUpdating() const
{
    const auto book = currentWorkbook(QStringLiteral("Reading screen updating"));
    return link_->call(QStringLiteral("Reading screen updating"), [&] {
        return !Reference<css::frame::XModel>(book->document(), UNO_QUERY_THROW)
                    ->hasControllersLocked();
    });
}

// Only locks we took are released, once each, so the office's own count stays balanced.
void CalcApplication::setScreenUpdating(bool on)
{
    const QString what = QStringLiteral("Setting screen updating");
    if (on) {
        // Emptied before the first unlock: if the loop ends in an exception, the next call does
        // not release a document a second time. The clear() is there because a moved-from vector
        // has no promised content.
        auto locked = std::move(locked_);
        locked_.clear();
        for (auto& model : locked) {
            try {
                link_->call(what, [&] { model->unlockControllers(); });
            } catch (const AutomationError& e) {
                if (!link_->alive())
                    throw;
                // A document closed meanwhile has no controllers left to unlock.
                qCDebug(logCalc) << "no controllers to unlock:" << e.message();
            }
        }
        return;
    }
    const auto book = currentWorkbook(what);
    Reference<css::frame::XModel> model(book->document(), UNO_QUERY);
    // One lock per document is enough: switching off twice and on once leaves the document
    // unlocked.
    for (const auto& held : locked_)
        if (held.get() == model.get())
            return;
    link_->call(what, [&] { model->lockControllers(); });
    // Recorded after the lock call has returned, so a lock that failed is not released later.
    locked_.push_back(model);
}

QString CalcApplication::caption() const
{
    const auto t = target(QStringLiteral("Reading the caption"));
    return link_->call(QStringLiteral("Reading the caption"), [&] {
        // The title comes from the frame, the window around the document, and not from the
        // document's own XTitle, which the close listener reads.
        return toQString(
            Reference<css::frame::XTitle>(t.controller->getFrame(), UNO_QUERY_THROW)->getTitle());
    });
}

// Throws when no spreadsheet is open, so a caller that can do without a window has to catch the
// error.
QWindow* CalcApplication::mainWindow() const
{
    return currentWorkbook(QStringLiteral("Finding the main window"))->frameWindow();
}

} // namespace nlw::calc
