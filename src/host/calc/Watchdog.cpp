/*
 * One mutex guards the deadlines, the expired marks and the stop flag, which callers share with a
 * single thread in run(). arm() stores a deadline and wakes that thread, which sleeps until the
 * earliest unfired one, marks it expired and runs its action. The Guard's destructor erases both
 * records.
 */
#include "host/calc/Watchdog.h"

#include <vector>

namespace nlw::calc {

// thread_ is declared last, so the mutex, the maps and the flag exist before run() uses them.
Watchdog::Watchdog() : thread_([this] { run(); }) {}

Watchdog::~Watchdog()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

Watchdog::Guard Watchdog::arm(std::chrono::milliseconds bound, std::function<void()> onExpiry)
{
    std::uint64_t id;
    {
        std::lock_guard lock(mutex_);
        id = next_++;
        deadlines_[id] = {std::chrono::steady_clock::now() + bound, std::move(onExpiry)};
    }
    wake_.notify_all();
    return Guard(*this, id);
}

void Watchdog::disarm(std::uint64_t id)
{
    std::lock_guard lock(mutex_);
    deadlines_.erase(id);
    expired_.erase(id);
}

bool Watchdog::hasExpired(std::uint64_t id) const
{
    std::lock_guard lock(mutex_);
    return expired_.count(id) != 0;
}

void Watchdog::run()
{
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const auto now = std::chrono::steady_clock::now();
        auto earliest = std::chrono::steady_clock::time_point::max();
        std::vector<std::function<void()>> due;
        for (auto& [id, deadline] : deadlines_) {
            if (deadline.fired)
                continue;
            if (deadline.at <= now) {
                // The entry stays in the map until it is disarmed, so this flag keeps the next
                // pass from firing it again.
                deadline.fired = true;
                expired_[id] = true;
                // Copied, not referenced: once the lock is released, a disarm may erase the entry
                // while its action runs.
                due.push_back(deadline.onExpiry);
            } else if (deadline.at < earliest) {
                earliest = deadline.at;
            }
        }
        if (!due.empty()) {
            // The actions end processes and close connections; never under our lock, so a
            // call that returns meanwhile can disarm without waiting.
            lock.unlock();
            for (auto& action : due)
                if (action)
                    action();
            lock.lock();
            continue;
        }
        if (earliest == std::chrono::steady_clock::time_point::max())
            wake_.wait(lock);
        else
            wake_.wait_until(lock, earliest);
    }
}

} // namespace nlw::calc
