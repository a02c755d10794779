/*
 * Wraps one spreadsheet document and its sheets, turning questions and commands into bounded calls
 * through the office link. Inside such a call the document is queried for the UNO interface the
 * task needs; a failed query throws. Most workbook operations first pass requireOpen(), which
 * looks at the closed_ flag that close() and markClosed() set. The title is kept alongside it, so
 * that a closed workbook can still be named in messages. Sheets refer to their workbook, and
 * workbooks to the application, only weakly, so the way up can end in null.
 */
#include "host/calc/CalcWorkbook.h"

#include "host/calc/CalcApplication.h"

#include <com/sun/star/awt/SystemDependentXWindow.hpp>
#include <com/sun/star/awt/XSystemDependentWindowPeer.hpp>
#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/frame/XFrame.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/lang/SystemDependent.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XProtectable.hpp>
#include <rtl/process.h>

#include <QFileInfo>
#include <QUrl>

namespace nlw::calc {

using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

CalcWorkbook::CalcWorkbook(std::shared_ptr<OfficeLink> link,
                           std::weak_ptr<CalcApplication> application,
                           Reference<css::sheet::XSpreadsheetDocument> document)
    : link_(std::move(link)), application_(std::move(application)), document_(std::move(document))
{
    // One object can be reached through many interfaces, but UNO returns the same reference for
    // each XInterface query on it, so this one identifies the document. The query may cross the
    // bridge, hence the bounded call; a null document throws here and no workbook comes into
    // being.
    identity_ = link_->call(QStringLiteral("Reading the document"), [&] {
        return Reference<css::uno::XInterface>(document_, UNO_QUERY_THROW);
    });
}

// Tests the local flag only, without asking the office. A document that has closed there but is
// not yet marked here passes, and the call that follows has to report the failure.
void CalcWorkbook::requireOpen(const QString& what) const
{
    if (closed_)
        throw AutomationError(
            QStringLiteral("%1 failed: the workbook %2 was closed").arg(what, title_));
}

QString CalcWorkbook::name() const
{
    // The document can no longer be asked, so the last title read or reported is the answer.
    if (closed_)
        return title_;
    title_ = link_->call(QStringLiteral("Reading the workbook's name"), [&] {
        return toQString(Reference<css::frame::XTitle>(document_, UNO_QUERY_THROW)->getTitle());
    });
    return title_;
}

std::shared_ptr<host::Application> CalcWorkbook::parent() const
{
    return application_.lock();
}

std::shared_ptr<host::Sheet> CalcWorkbook::activeSheet() const
{
    const QString what = QStringLiteral("Reading the active sheet");
    requireOpen(what);
    auto sheet = link_->call(what, [&] {
        Reference<css::frame::XModel> model(document_, UNO_QUERY_THROW);
        // The active sheet belongs to the view, not the document; without a controller the query
        // throws.
        Reference<css::sheet::XSpreadsheetView> view(model->getCurrentController(),
                                                     UNO_QUERY_THROW);
        return view->getActiveSheet();
    });
    // Each call makes a new wrapper, bound to the sheet active now and not to one activated later.
    // shared_from_this() requires that a shared_ptr owns the workbook, and is const here, hence
    // the cast.
    return std::make_shared<CalcWorksheet>(
        link_, std::const_pointer_cast<CalcWorkbook>(shared_from_this()), sheet);
}

// Not guarded by requireOpen(): the reference is handed out even after the close.
const Reference<css::sheet::XSpreadsheetDocument>& CalcWorkbook::document() const
{
    return document_;
}

void CalcWorkbook::markClosed(const QString& lastTitle)
{
    // An empty title keeps the one already known: "a.ods" stays "a.ods".
    if (!lastTitle.isEmpty())
        title_ = lastTitle;
    closed_ = true;
}

// Zero means there is no X11 window to offer: no controller, no system-dependent peer, or no
// handle of the X11 kind.
long long CalcWorkbook::frameWindowId() const
{
    const QString what = QStringLiteral("Finding the document's window");
    requireOpen(what);
    return link_->call(what, [&] {
        Reference<css::frame::XModel> model(document_, UNO_QUERY_THROW);
        const auto controller = model->getCurrentController();
        if (!controller.is())
            return 0LL;
        auto peer = Reference<css::awt::XSystemDependentWindowPeer>(
            controller->getFrame()->getContainerWindow(), UNO_QUERY);
        if (!peer.is())
            return 0LL;
        // The office wants the caller's global process id, which rtl_getGlobalProcessId writes as
        // exactly 16 bytes; a shorter buffer would be overrun.
        Sequence<sal_Int8> process(16);
        rtl_getGlobalProcessId(reinterpret_cast<sal_uInt8*>(process.getArray()));
        css::awt::SystemDependentXWindow handle;
        if (!(peer->getWindowHandle(process, css::lang::SystemDependent::SYSTEM_XWINDOW) >>=
              handle))
            return 0LL;
        // The lambda's returns must all have one type, so the handle is cast to match the 0LL
        // above.
        return static_cast<long long>(handle.WindowHandle);
    });
}

void CalcWorkbook::activateSheet(const QString& name)
{
    const QString what = QStringLiteral("Activating the sheet \"%1\"").arg(name);
    requireOpen(what);
    const bool found = link_->call(what, [&] {
        Reference<css::container::XNameAccess> sheets(document_->getSheets(), UNO_QUERY_THROW);
        const rtl::OUString unoName = toOUString(name);
        // getByName() throws for an unknown name; asking first turns that case into a plain false.
        if (!sheets->hasByName(unoName))
            return false;
        Reference<css::sheet::XSpreadsheet> sheet(sheets->getByName(unoName), UNO_QUERY_THROW);
        Reference<css::frame::XModel> model(document_, UNO_QUERY_THROW);
        Reference<css::sheet::XSpreadsheetView> view(model->getCurrentController(),
                                                     UNO_QUERY_THROW);
        view->setActiveSheet(sheet);
        return true;
    });
    // Thrown out here because name() makes a link call of its own, which would otherwise be nested
    // in the one above.
    if (!found)
        throw AutomationError(QStringLiteral("The workbook \"%1\" has no sheet named \"%2\".")
                                  .arg(this->name(), name));
}

// Takes the first FilterName argument that holds a string; the result is empty if the document has
// none.
QString CalcWorkbook::filterName() const
{
    const QString what = QStringLiteral("Reading the document's file format");
    requireOpen(what);
    return link_->call(what, [&] {
        Reference<css::frame::XModel> model(document_, UNO_QUERY_THROW);
        const auto args = model->getArgs();
        for (const auto& arg : args) {
            rtl::OUString filter;
            if (arg.Name == "FilterName" && (arg.Value >>= filter))
                return toQString(filter);
        }
        return QString();
    });
}

void CalcWorkbook::saveCopyAs(const QString& path, const QString& filter) const
{
    const QString what = QStringLiteral("Saving %1").arg(path);
    requireOpen(what);
    // The office has its own working folder, so a relative path is resolved against ours before it
    // is sent.
    const rtl::OUString url = toOUString(
        QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded));
    // Saving a large workbook may take longer than an ordinary call.
    link_->call(what, link_->callBound() * 4, [&] {
        css::uno::Sequence<css::beans::PropertyValue> args(2);
        args.getArray()[0].Name = "FilterName";
        args.getArray()[0].Value <<= toOUString(filter);
        args.getArray()[1].Name = "Overwrite";
        args.getArray()[1].Value <<= true;
        // storeToURL writes a copy: the document keeps its own location, unlike with storeAsURL.
        // An existing file at the target is replaced, as Overwrite is set.
        Reference<css::frame::XStorable>(document_, UNO_QUERY_THROW)->storeToURL(url, args);
    });
}

void CalcWorkbook::close()
{
    const QString what = QStringLiteral("Closing the workbook");
    requireOpen(what);
    // Called for its side effect: it refreshes title_ while the document can still answer.
    name();
    // With true, a listener that vetoes the close takes over the duty to close the document later.
    // If the call throws, closed_ stays false and the workbook remains usable.
    link_->call(what,
                [&] { Reference<css::util::XCloseable>(document_, UNO_QUERY_THROW)->close(true); });
    // The office's report of the close arrives later, on the UI thread; the document is closed
    // now.
    closed_ = true;
}

void CalcWorkbook::bringViewForward()
{
    const QString what = QStringLiteral("Bringing the workbook's view forward");
    requireOpen(what);
    link_->call(what, [&] {
        Reference<css::frame::XModel> model(document_, UNO_QUERY_THROW);
        const auto frame = model->getCurrentController()->getFrame();
        // A document loaded hidden has a window that is not shown, so it is made visible before
        // its frame is activated.
        frame->getContainerWindow()->setVisible(true);
        frame->activate();
    });
}

CalcWorksheet::CalcWorksheet(std::shared_ptr<OfficeLink> link, std::weak_ptr<CalcWorkbook> workbook,
                             Reference<css::sheet::XSpreadsheet> sheet)
    : link_(std::move(link)), workbook_(std::move(workbook)), sheet_(std::move(sheet))
{
}

// Sheets do not check whether their workbook was closed; the office call itself has to fail then.
QString CalcWorksheet::name() const
{
    return link_->call(QStringLiteral("Reading the sheet's name"), [&] {
        return toQString(Reference<css::container::XNamed>(sheet_, UNO_QUERY_THROW)->getName());
    });
}

std::shared_ptr<host::Workbook> CalcWorksheet::workbook() const
{
    return workbook_.lock();
}

// Null if either the workbook or the application behind it is gone.
std::shared_ptr<host::Application> CalcWorksheet::application() const
{
    auto book = workbook_.lock();
    return book ? book->parent() : nullptr;
}

bool CalcWorksheet::isProtected() const
{
    return link_->call(QStringLiteral("Reading the sheet's protection"), [&] {
        // This is the sheet's own protection, not the document's. UNO's boolean is a byte type, so
        // it is converted to make the call return a real bool.
        return bool(Reference<css::util::XProtectable>(sheet_, UNO_QUERY_THROW)->isProtected());
    });
}

} // namespace nlw::calc
