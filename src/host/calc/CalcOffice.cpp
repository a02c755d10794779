/*
 * Starts an office or attaches to a running one, opens or finds spreadsheets in it, and takes it
 * all down again. Both ways in build the link first and the application on top of it; a process
 * object exists only for an office started here, so a null process_ marks an attached one.
 * Documents are fetched as UNO references inside bounded link calls, then handed to the
 * application's adopt(), which wraps them and makes them current. Shutdown has a fixed order:
 * events, office, application, link, process.
 */
#include "host/calc/CalcOffice.h"

#include "base/Logging.h"
#include "host/calc/CalcApplication.h"
#include "host/calc/OfficeLink.h"
#include "host/calc/OfficeProcess.h"
#include "host/calc/WindowProbe.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/UnknownPropertyException.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace nlw::calc {

using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;

std::shared_ptr<CalcOffice> CalcOffice::start(const Options& options)
{
    // The constructor is private, so std::make_shared cannot reach it. If a later step throws,
    // this pointer's destructor runs shutdown() on the half-built object.
    std::shared_ptr<CalcOffice> office(new CalcOffice());
    office->options_ = options;
    office->process_ =
        std::make_unique<OfficeProcess>(options.soffice, options.headless, options.prepareProfile);
    // The three callbacks below hold this raw pointer without owning the process. shutdown()
    // disconnects the link before it resets process_; keep that order.
    OfficeProcess* process = office->process_.get();
    OfficeLink::Settings settings;
    settings.connection = process->connection();
    office->connection_ = settings.connection;
    // Connecting has its own, longer bound, since a fresh office must first start up: 90 s by
    // default against 30 s for a call.
    settings.connectBound = options.startBound;
    settings.callBound = options.callBound;
    settings.stopOffice = [process] { process->killGroup(); };
    settings.officeRunning = [process] { return process->running(); };
    settings.officeOutput = [process] { return process->logTail(); };
    office->link_ = std::make_shared<OfficeLink>(settings);
    office->application_ = CalcApplication::create(office->link_);
    return office;
}

std::shared_ptr<CalcOffice> CalcOffice::attach(const QString& connection, const Options& options)
{
    std::shared_ptr<CalcOffice> office(new CalcOffice());
    office->options_ = options;
    OfficeLink::Settings settings;
    settings.connection = connection;
    office->connection_ = connection;
    // An office the user runs either listens already or not at all.
    settings.connectBound = std::min(options.startBound, std::chrono::milliseconds(5000));
    settings.callBound = options.callBound;
    // The stop, running and output callbacks stay unset: there is no process of ours behind them,
    // and process_ stays null.
    office->link_ = std::make_shared<OfficeLink>(settings);
    office->application_ = CalcApplication::create(office->link_);
    return office;
}

CalcOffice::~CalcOffice()
{
    shutdown();
}

bool CalcOffice::alive() const
{
    return link_ && link_->alive();
}

// The folder is made on demand; mkpath accepts one that exists, so repeated calls give the same
// path. After shutdown() the result is empty, as for an attached office.
QString CalcOffice::scratchFolder() const
{
    if (!process_)
        return QString();
    const QString folder = process_->runFolder() + QStringLiteral("/saved");
    QDir().mkpath(folder);
    return folder;
}

// Also -1 once shutdown() has released the process.
pid_t CalcOffice::processGroup() const
{
    return process_ ? process_->processGroup() : -1;
}

std::shared_ptr<CalcWorkbook> CalcOffice::load(const QString& url, const QString& what)
{
    // A headless office asked for a visible document crashes (signal 6); refuse it in time.
    if (!options_.headless) {
        // The answer is kept for the life of this object, so later loads skip the probe.
        if (!canShowWindows_)
            canShowWindows_ = officeCanShowWindows(link_);
        // Same refusal, two messages: for our own office the cause lies in the installation, for
        // an attached one in how the user started it.
        if (!*canShowWindows_ && process_)
            throw AutomationError(
                QStringLiteral("%1 failed: LibreOffice cannot show a window here (is the "
                               "desktop package libreoffice-calc installed?)")
                    .arg(what));
        if (!*canShowWindows_)
            throw AutomationError(
                QStringLiteral("%1 failed: the office at %2 cannot show a window (it runs "
                               "headless, or without its desktop part); start it without "
                               "--headless, or let logicwiz start an office of its own")
                    .arg(what, connection_));
    }

    // Loading may take longer than an ordinary call: the default 30 s becomes 120 s.
    auto document = link_->call(what, options_.callBound * 4, [&] {
        Sequence<css::beans::PropertyValue> args(1);
        args.getArray()[0].Name = "Hidden";
        args.getArray()[0].Value <<= options_.headless;
        Reference<css::frame::XComponentLoader> loader(link_->desktop(), css::uno::UNO_QUERY_THROW);
        auto component =
            loader->loadComponentFromURL(toOUString(url), rtl::OUString("_blank"), 0, args);
        Reference<css::sheet::XSpreadsheetDocument> sheet(component, UNO_QUERY);
        // Something loaded, but it is no spreadsheet, for instance a text document. It is closed
        // here because nobody else would hold it; the null reference returned then leads to the
        // error below.
        if (component.is() && !sheet.is()) {
            Reference<css::util::XCloseable> closeable(component, UNO_QUERY);
            if (closeable.is())
                closeable->close(true);
        }
        return sheet;
    });
    // Null covers both a load that returned nothing and a component of another kind.
    if (!document.is())
        throw AutomationError(QStringLiteral("%1 failed: it is not a spreadsheet").arg(what));
    return application_->adopt(document);
}

std::shared_ptr<CalcWorkbook> CalcOffice::newDocument()
{
    return load(QStringLiteral("private:factory/scalc"), QStringLiteral("Creating a spreadsheet"));
}

std::shared_ptr<CalcWorkbook> CalcOffice::openDocument(const QString& path)
{
    const QFileInfo file(path);
    // Checked before the office is involved; a folder fails here too, since isFile() is false for
    // it.
    if (!file.isFile())
        throw AutomationError(QStringLiteral("Opening %1 failed: no such file").arg(path));
    // Told before the load, so that the process has the path even when the load fails.
    if (process_)
        process_->noteDocument(file.absoluteFilePath());
    return load(QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded),
                QStringLiteral("Opening %1").arg(path));
}

std::shared_ptr<CalcWorkbook> CalcOffice::findDocument(const QString& id)
{
    const QString what = QStringLiteral("Finding the document %1").arg(id);
    auto document = link_->call(what, [&] {
        Reference<css::sheet::XSpreadsheetDocument> found;
        auto access = Reference<css::container::XEnumerationAccess>(
            link_->desktop()->getComponents(), UNO_QUERY);
        auto documents = access.is() ? access->createEnumeration() : nullptr;
        // Stops at the first match. Components that are not spreadsheets give null references from
        // the queries and are passed over.
        while (!found.is() && documents.is() && documents->hasMoreElements()) {
            Reference<css::sheet::XSpreadsheetDocument> sheet(documents->nextElement(), UNO_QUERY);
            Reference<css::beans::XPropertySet> properties(sheet, UNO_QUERY);
            rtl::OUString runtimeId;
            try {
                if (properties.is() && (properties->getPropertyValue("RuntimeUID") >>= runtimeId) &&
                    toQString(runtimeId) == id)
                    found = sheet;
            } catch (const css::beans::UnknownPropertyException&) {
                // Not every document has the property; that one is not ours.
            }
        }
        return found;
    });
    if (!document.is())
        throw AutomationError(
            QStringLiteral("%1 failed: no open spreadsheet has that id (was it closed?)")
                .arg(what));
    return application_->adopt(document);
}

// Each step copes with a member that is already gone or was never set, so a second call, or one
// after a failed start, does no harm. A second call returns true even if the first had to kill the
// office, because process_ is null by then.
bool CalcOffice::shutdown() noexcept
{
    // An event the office sends us while it ends (the close of the application) can be cut
    // off by its exit, and the bridge's disposal would then wait for that call forever.
    if (application_)
        application_->endSubscription();
    if (process_ && link_ && link_->alive()) {
        try {
            // A fixed bound instead of callBound. The result of terminate() is not used: whether
            // the office really ended is decided by waitForExit() below, so the two waits can add
            // up to about 20 s.
            link_->call(QStringLiteral("Ending the office"), std::chrono::seconds(10),
                        [&] { link_->desktop()->terminate(); });
        } catch (const std::exception& e) {
            // The bridge goes away while terminate() returns; the process check below decides.
            qCDebug(logCalc) << "ending the office:" << e.what();
        } catch (...) {
            // UNO exceptions do not derive from std::exception, and this function is noexcept, so
            // whatever else is thrown has to stop here.
            qCDebug(logCalc) << "ending the office: the bridge went away";
        }
    }
    application_.reset();
    if (link_)
        link_->disconnect();
    // Stays true for an attached office, which is only disconnected.
    bool endedByItself = true;
    if (process_) {
        endedByItself = process_->waitForExit(std::chrono::seconds(10));
        process_.reset(); // ends whatever is left of the group and removes its files
    }
    return endedByItself;
}

} // namespace nlw::calc
