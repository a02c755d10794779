/*
 * Reports the start and end of scoped steps to a callback held separately for each thread.
 */
#include "picker/PickerLoadTrace.h"

namespace nlw::picker {

namespace {
LoadTraceObserver& observerSlot()
{
    thread_local LoadTraceObserver observer;
    return observer;
}
} // namespace

LoadTraceObserver setLoadTraceObserver(LoadTraceObserver observer)
{
    LoadTraceObserver previous = std::move(observerSlot());
    observerSlot() = std::move(observer);
    return previous;
}

TraceStep::TraceStep(const char* name) : name_(name)
{
    if (observerSlot())
        observerSlot()(QString::fromLatin1(name_), true);
}

TraceStep::~TraceStep()
{
    // The slot is read afresh, so an observer installed during the step gets this end without its
    // start.
    if (observerSlot())
        observerSlot()(QString::fromLatin1(name_), false);
}

} // namespace nlw::picker
