#pragma once
// Bounds blocking calls into an office: a call arms a deadline, and when the deadline passes
// before the call disarms it, the watchdog thread runs the call's expiry action (which ends a
// hung office, so that the blocked call returns with an error instead of hanging for ever).
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace nlw::calc {

class Watchdog {
public:
    Watchdog();
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Disarms its deadline when it goes out of scope; expired() tells whether it fired.
    class Guard {
    public:
        Guard(Watchdog& dog, std::uint64_t id) : dog_(dog), id_(id) {}
        ~Guard() { dog_.disarm(id_); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        bool expired() const { return dog_.hasExpired(id_); }

    private:
        Watchdog& dog_;
        std::uint64_t id_;
    };

    // Runs onExpiry on the watchdog thread if the guard still lives after `bound`.
    [[nodiscard]] Guard arm(std::chrono::milliseconds bound, std::function<void()> onExpiry);

private:
    struct Deadline {
        std::chrono::steady_clock::time_point at;
        std::function<void()> onExpiry;
        bool fired = false;
    };
    void disarm(std::uint64_t id);
    bool hasExpired(std::uint64_t id) const;
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::uint64_t, Deadline> deadlines_;
    std::map<std::uint64_t, bool> expired_;
    std::uint64_t next_ = 1;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace nlw::calc
