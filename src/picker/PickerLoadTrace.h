#pragma once
// A per-thread observer of the picker's load steps and of the handlers they run, so that the
// load order can be checked and the load timed step by step (tests, benchmark). Costs nothing
// when no observer is set.
#include <QString>

#include <functional>

namespace nlw::picker {

// (step or handler name, true at its start / false at its end)
using LoadTraceObserver = std::function<void(const QString& step, bool begin)>;

// Installs this thread's observer; an empty one removes it. Returns the previous one.
LoadTraceObserver setLoadTraceObserver(LoadTraceObserver observer);

// Marks one step from construction to destruction.
class TraceStep {
public:
    explicit TraceStep(const char* name);
    ~TraceStep();
    TraceStep(const TraceStep&) = delete;
    TraceStep& operator=(const TraceStep&) = delete;

private:
    const char* name_;
};

} // namespace nlw::picker
