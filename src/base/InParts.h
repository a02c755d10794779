#pragma once
// Runs a job cut into parts at once: parts 1 … count-1 each on a thread of its own, part 0 on
// the calling thread. A part whose thread cannot be started (no threads left to the process)
// runs on the calling thread instead, so the job is always done whole. Returns once every part
// has run.
#include <cstddef>
#include <functional>

namespace nlw {

void runInParts(std::size_t count, const std::function<void(std::size_t part)>& part);

} // namespace nlw
