#pragma once
// Ends a running admin service request from another thread: the transfer stops at once and the
// request fails as any failed one does. One signal serves one request.
#include <atomic>
#include <functional>
#include <mutex>

namespace nlw::service {

class RequestCancel {
public:
    // Any thread. The request that runs with this signal, or that starts with it later, ends
    // without an answer.
    void cancel();
    bool cancelled() const { return cancelled_.load(); }

    // For the transport: while a Wake lives, cancel() also calls its function (on the thread
    // that cancels), so that a transfer waiting on its sockets notices at once.
    class Wake {
    public:
        Wake(RequestCancel& signal, std::function<void()> wake);
        ~Wake();
        Wake(const Wake&) = delete;
        Wake& operator=(const Wake&) = delete;

    private:
        RequestCancel& signal_;
    };

private:
    std::atomic<bool> cancelled_{false};
    std::mutex mutex_; // guards wake_, so that it is never called after its Wake ended
    std::function<void()> wake_;
};

} // namespace nlw::service
