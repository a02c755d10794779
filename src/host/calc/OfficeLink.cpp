/*
 * Connects this process to an office over a URP bridge and tells a caller why a call into it
 * failed. The constructor takes the local UNO context, then repeats connect, bridge and desktop
 * lookup until one pass succeeds or the time is up. What happens to the bridge is kept in a shared
 * State, written by the bridge's listener, by the watchdog's action and by disconnect(), and read
 * before a call and when one fails. A State that is no longer alive never revives; a new
 * connection attempt gets a new one.
 */
#include "host/calc/OfficeLink.h"

#include "base/Logging.h"

#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>
#include <rtl/bootstrap.hxx>

#include <csignal>
#include <mutex>
#include <thread>

namespace nlw::calc {

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// Notices the bridge going away (the office ended or the connection broke) on a bridge thread.
class BridgeListener : public cppu::WeakImplHelper1<css::lang::XEventListener> {
public:
    // Shares ownership of the State rather than pointing at the link, so a late notice from the
    // bridge still finds valid memory after the link has gone.
    explicit BridgeListener(std::shared_ptr<OfficeLink::State> state) : state_(std::move(state)) {}
    void SAL_CALL disposing(const css::lang::EventObject&) override { state_->alive = false; }

private:
    std::shared_ptr<OfficeLink::State> state_;
};

// Three significant digits without trailing zeros: 30000 ms gives "30", 1500 ms gives "1.5". From
// 1000 s on the text turns to exponent form.
QString seconds(std::chrono::milliseconds bound)
{
    return QString::number(bound.count() / 1000.0, 'g', 3);
}

} // namespace

Reference<css::uno::XComponentContext> localUnoContext()
{
    static std::once_flag once;
    static Reference<css::uno::XComponentContext> context;
    static QString failure;
    // The lambda catches the UNO exception itself, so the flag counts as done even after a
    // failure: later callers get the same stored message and no second bootstrap is tried.
    std::call_once(once, [] {
        // The bridge writes to the office's pipe; once the office has gone, a write must be an
        // error (the bridge is disposed), not a SIGPIPE that ends our whole process.
        struct sigaction current {};
        // Passing nullptr only reads the current action. A handler the program installed itself
        // stays in place; only the default one, which would end the process, is replaced.
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            std::signal(SIGPIPE, SIG_IGN);
        try {
            // The office's fundamentalrc names its type and service registries.
            rtl::Bootstrap::set(
                rtl::OUString("URE_BOOTSTRAP"),
                rtl::OUString("vnd.sun.star.pathname:" NLW_LIBREOFFICE_PROGRAM "/fundamentalrc"));
            context = cppu::defaultBootstrap_InitialComponentContext();
        } catch (const css::uno::Exception& e) {
            failure = toQString(e.Message);
        }
    });
    if (!context.is())
        throw AutomationError(QStringLiteral("the UNO runtime cannot be started: %1").arg(failure));
    return context;
}

OfficeLink::OfficeLink(Settings settings) : settings_(std::move(settings))
{
    const auto local = localUnoContext();
    // Taken after the local context exists, so the time spent starting the UNO runtime does not
    // count against connectBound.
    const auto deadline = std::chrono::steady_clock::now() + settings_.connectBound;
    auto startError = [this](const QString& why) {
        QString text = QStringLiteral("LibreOffice cannot be reached at %1: %2")
                           .arg(settings_.connection, why);
        // Both hooks in Settings may be empty, and calling an empty std::function throws, hence
        // the test here and before officeRunning.
        const QString output = settings_.officeOutput ? settings_.officeOutput() : QString();
        if (!output.isEmpty())
            text += QStringLiteral(" (office output: %1)").arg(output);
        return AutomationError(text);
    };
    QString lastError;
    for (;;) {
        // Asked before the deadline, so an office that exited is reported as ended at once instead
        // of after the full bound.
        if (settings_.officeRunning && !settings_.officeRunning())
            throw startError(QStringLiteral("the office ended while starting"));
        if (std::chrono::steady_clock::now() >= deadline)
            throw startError(QStringLiteral("no connection within %1 s (%2)")
                                 .arg(seconds(settings_.connectBound), lastError));
        try {
            auto connector = css::connection::Connector::create(local);
            auto connection = connector->connect(toOUString(settings_.connection));
            auto bridge = css::bridge::BridgeFactory::create(local)->createBridge(
                rtl::OUString(), rtl::OUString("urp"), connection, nullptr);
            // Registered before the first remote request, so a bridge that breaks during the
            // lookups below already marks this attempt's State.
            Reference<css::lang::XComponent>(bridge, UNO_QUERY_THROW)
                ->addEventListener(new BridgeListener(state_));
            {
                std::lock_guard lock(connectionMutex_);
                connection_ = connection;
            }
            bridge_ = bridge;
            // From here the office may hang instead of refusing: bound what follows.
            auto guard = watchdog_.arm(settings_.callBound,
                                       [this, state = state_] { stopHungOffice(state); });
            // The name must equal the last part of the --accept argument OfficeProcess passes. An
            // empty answer throws here and so leads to another attempt.
            context_.set(bridge->getInstance(rtl::OUString("StarOffice.ComponentContext")),
                         UNO_QUERY_THROW);
            desktop_ = css::frame::Desktop::create(context_);
            return;
        } catch (const css::connection::NoConnectException& e) {
            // Nothing was connected, so no bridge has to be disposed and the State can serve the
            // next attempt.
            lastError = toQString(e.Message);
        } catch (const css::uno::Exception& e) {
            // An office that restarts itself on a fresh profile drops the first connection.
            lastError = toQString(e.Message);
            // Read before the State is replaced below, which would lose the flag. A stopped office
            // is not worth another attempt.
            if (state_->stopped)
                throw startError(QStringLiteral("it did not answer within %1 s and was stopped")
                                     .arg(seconds(settings_.callBound)));
            disconnect();
            // disconnect() has set alive to false for good; without a new State a later success
            // would look dead, and a late notice from the old bridge could end the new connection.
            state_ = std::make_shared<State>();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

OfficeLink::~OfficeLink()
{
    disconnect();
}

void OfficeLink::disconnect() noexcept
{
    // Cleared first, so other threads' calls are refused before the bridge is disposed. On a
    // second run bridge_ is empty, the query gives an empty reference and dispose() is skipped.
    state_->alive = false;
    try {
        Reference<css::lang::XComponent> bridge(bridge_, UNO_QUERY);
        if (bridge.is())
            bridge->dispose();
    } catch (const css::uno::Exception& e) {
        qCDebug(logCalc) << "the bridge was gone before it was disposed:" << toQString(e.Message);
    } catch (...) {
        qCDebug(logCalc) << "the bridge was gone before it was disposed";
    }
    context_.clear();
    desktop_.clear();
    bridge_.clear();
    std::lock_guard lock(connectionMutex_);
    connection_.clear();
}

void OfficeLink::stopHungOffice(const std::shared_ptr<State>& state) noexcept
{
    // Set before alive: whoever sees alive as false and asks goneMessage() then also sees that the
    // office was stopped. The State comes as an argument because the constructor may replace
    // state_ meanwhile.
    state->stopped = true;
    state->alive = false;
    if (settings_.stopOffice)
        settings_.stopOffice();
    // An office we did not start is left running; closing our end releases the blocked call.
    try {
        std::lock_guard lock(connectionMutex_);
        if (connection_.is())
            connection_->close();
    } catch (const css::uno::Exception& e) {
        qCDebug(logCalc) << "the connection was closed already:" << toQString(e.Message);
    } catch (...) {
        qCDebug(logCalc) << "the connection was closed already";
    }
}

QString OfficeLink::goneMessage(const QString& what) const
{
    if (state_->stopped)
        return QStringLiteral("%1 failed: LibreOffice stopped answering and was ended").arg(what);
    return QStringLiteral("%1 failed: LibreOffice is no longer running").arg(what);
}

void OfficeLink::fail(const QString& what, const QString& detail, bool expired, bool disposed,
                      std::chrono::milliseconds bound)
{
    // Tested first, because stopping the office also clears alive and breaks the bridge, so the
    // checks below would report a timeout as an office that had gone.
    if (expired)
        throw AutomationError(QStringLiteral("%1 failed: LibreOffice did not answer within %2 s "
                                             "and was ended")
                                  .arg(what, seconds(bound)));
    // A disposed bridge means the office (or the connection) is gone; a disposed object of a
    // living office, such as a document closed meanwhile, leaves the connection usable.
    const bool bridgeGone = !alive() || detail.contains(QLatin1String("URP bridge")) ||
                            (settings_.officeRunning && !settings_.officeRunning());
    if (bridgeGone) {
        // The listener may not have run yet; setting it here makes the next call() fail at once
        // instead of trying the broken bridge.
        state_->alive = false;
        throw AutomationError(goneMessage(what));
    }
    if (disposed)
        throw AutomationError(
            QStringLiteral("%1 failed: LibreOffice has closed the document").arg(what));
    if (detail.isEmpty())
        throw AutomationError(QStringLiteral("%1 failed in LibreOffice").arg(what));
    throw AutomationError(QStringLiteral("%1 failed in LibreOffice: %2").arg(what, detail));
}

} // namespace nlw::calc
