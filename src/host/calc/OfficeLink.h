#pragma once
// One connection to an office over the UNO remote bridge. Every call into the office goes through
// call(), which bounds it with the watchdog and turns every UNO failure into an AutomationError:
// a hung office is stopped when the bound passes, and a dead office is a clear error.
#include "host/AutomationError.h"
#include "host/calc/UnoStrings.h"
#include "host/calc/Watchdog.h"

#include <com/sun/star/connection/XConnection.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/RuntimeException.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace nlw::calc {

class OfficeLink {
public:
    struct Settings {
        QString connection; // "pipe,name=..." or "socket,host=127.0.0.1,port=2002"
        std::chrono::milliseconds connectBound{std::chrono::seconds(60)};
        std::chrono::milliseconds callBound{std::chrono::seconds(30)};
        // Ends the office when a call hangs; empty for an office we did not start.
        std::function<void()> stopOffice;
        // False once the office we started has exited, so connecting stops waiting for it.
        std::function<bool()> officeRunning;
        // Words appended to start-up errors (the office's own output).
        std::function<QString()> officeOutput;
    };

    // Connects, retrying while the office does not accept connections yet; throws
    // AutomationError when it never does within the bound.
    explicit OfficeLink(Settings settings);
    ~OfficeLink();
    OfficeLink(const OfficeLink&) = delete;
    OfficeLink& operator=(const OfficeLink&) = delete;

    // Runs f (which makes UNO calls) within the call bound; returns what f returns.
    template <class F> auto call(const QString& what, F&& f) -> decltype(f())
    {
        return call(what, settings_.callBound, std::forward<F>(f));
    }
    template <class F>
    auto call(const QString& what, std::chrono::milliseconds bound, F&& f) -> decltype(f())
    {
        if (!alive())
            throw AutomationError(goneMessage(what));
        auto guard = watchdog_.arm(bound, [this, state = state_] { stopHungOffice(state); });
        try {
            return f();
        } catch (const css::lang::DisposedException& e) {
            fail(what, toQString(e.Message), guard.expired(), true, bound);
        } catch (const css::uno::RuntimeException& e) {
            fail(what, toQString(e.Message), guard.expired(), false, bound);
        } catch (const css::uno::Exception& e) {
            fail(what, toQString(e.Message), guard.expired(), false, bound);
        }
    }

    bool alive() const { return state_->alive; }
    std::chrono::milliseconds callBound() const { return settings_.callBound; }
    const css::uno::Reference<css::uno::XComponentContext>& context() const { return context_; }
    const css::uno::Reference<css::frame::XDesktop2>& desktop() const { return desktop_; }

    // Ends the connection; later calls fail as "no longer running". Idempotent.
    void disconnect() noexcept;

    // Shared with the bridge's disposing listener, which runs on a bridge thread.
    struct State {
        std::atomic<bool> alive{true};
        std::atomic<bool> stopped{false}; // the watchdog ended a hung office
    };

private:
    [[noreturn]] void fail(const QString& what, const QString& detail, bool expired, bool disposed,
                           std::chrono::milliseconds bound);
    QString goneMessage(const QString& what) const;
    void stopHungOffice(const std::shared_ptr<State>& state) noexcept;

    Settings settings_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::mutex connectionMutex_; // the watchdog closes the connection from its thread
    css::uno::Reference<css::connection::XConnection> connection_;
    css::uno::Reference<css::uno::XInterface> bridge_;
    css::uno::Reference<css::uno::XComponentContext> context_;
    css::uno::Reference<css::frame::XDesktop2> desktop_;
    Watchdog watchdog_;
};

// The process's own UNO context (types and the connector and bridge services of the office's
// installation), bootstrapped once.
css::uno::Reference<css::uno::XComponentContext> localUnoContext();

} // namespace nlw::calc
