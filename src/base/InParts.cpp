/*
 * Hands parts to worker threads, runs the leftover ones and part 0 itself, then joins every worker
 * before returning.
 */
#include "base/InParts.h"

#include <system_error>
#include <thread>
#include <vector>

namespace nlw {

void runInParts(std::size_t count, const std::function<void(std::size_t part)>& part)
{
    std::vector<std::thread> workers;
    std::size_t started = 1;
    try {
        for (; started < count; ++started)
            workers.emplace_back(part, started);
    } catch (const std::system_error&) {
    }
    // When starting part 2 of 4 fails, started stays 2, so parts 2 and 3 run here.
    for (std::size_t i = started; i < count; ++i)
        part(i);
    if (count > 0)
        part(0);
    for (std::thread& worker : workers)
        worker.join();
}

} // namespace nlw
