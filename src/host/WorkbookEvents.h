#pragma once
// The WorkbookBeforeClose event of a host application. A subscriber holds a Subscription;
// dropping it ends the subscription. A handler may drop its own (or another) subscription while
// the event is being raised: a form that unloads itself in its handler is the normal case.
#include <functional>
#include <list>
#include <memory>

namespace nlw::host {

class Workbook;

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<bool> alive) : alive_(std::move(alive)) {}
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            reset();
            alive_ = std::move(other.alive_);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset()
    {
        if (alive_)
            *alive_ = false;
        alive_.reset();
    }
    bool active() const { return alive_ && *alive_; }

private:
    std::shared_ptr<bool> alive_;
};

class WorkbookEvents {
public:
    // (workbook about to close, cancel flag the handler may set)
    using BeforeClose = std::function<void(const std::shared_ptr<Workbook>&, bool& cancel)>;

    [[nodiscard]] Subscription subscribeBeforeClose(BeforeClose handler);
    // Calls every live subscriber once, in subscription order; returns the cancel flag.
    bool raiseBeforeClose(const std::shared_ptr<Workbook>& workbook);
    int subscriberCount() const;

private:
    struct Entry {
        std::shared_ptr<bool> alive;
        BeforeClose handler;
    };
    std::list<Entry> entries_;
};

} // namespace nlw::host
