/*
 * Lets one thread end another's request through a flag and an optional wake function.
 */
#include "service/RequestCancel.h"

namespace nlw::service {

void RequestCancel::cancel()
{
    // wake_ runs under this lock, so it must not end its own Wake.
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    if (wake_)
        wake_();
}

RequestCancel::Wake::Wake(RequestCancel& signal, std::function<void()> wake) : signal_(signal)
{
    std::lock_guard lock(signal_.mutex_);
    signal_.wake_ = std::move(wake);
}

RequestCancel::Wake::~Wake()
{
    std::lock_guard lock(signal_.mutex_);
    signal_.wake_ = nullptr;
}

} // namespace nlw::service
