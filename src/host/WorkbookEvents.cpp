#include "host/WorkbookEvents.h"

#include <vector>

namespace nlw::host {

Subscription WorkbookEvents::subscribeBeforeClose(BeforeClose handler)
{
    auto alive = std::make_shared<bool>(true);
    entries_.push_back({alive, std::move(handler)});
    return Subscription(alive);
}

bool WorkbookEvents::raiseBeforeClose(const std::shared_ptr<Workbook>& workbook)
{
    entries_.remove_if([](const Entry& e) { return !*e.alive; });
    // Handlers may subscribe or unsubscribe while we run; work on a snapshot and skip anyone
    // who left before their turn.
    std::vector<Entry> snapshot(entries_.begin(), entries_.end());
    bool cancel = false;
    for (const auto& entry : snapshot) {
        if (*entry.alive)
            entry.handler(workbook, cancel);
    }
    return cancel;
}

int WorkbookEvents::subscriberCount() const
{
    int count = 0;
    for (const auto& e : entries_)
        count += *e.alive ? 1 : 0;
    return count;
}

} // namespace nlw::host
