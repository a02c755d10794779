/*
 * Presses keys through XTest and follows windows coming and going on one X connection. The wait
 * methods share a loop: look at the current state, then let pump() handle events or sleep briefly,
 * and look again until the deadline. Map events seen on the way are stamped in mappedAt_, from
 * which waitForNewClient takes a new window's time. connection_ stays null unless XTest answered,
 * so check connected() before using the other methods.
 */
#include "XKeysAndWindows.h"

#include "ProcessGroup.h"

#include <xcb/xtest.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>

namespace nlw::bench {

using test::Reply;

XKeysAndWindows::XKeysAndWindows()
{
    if (!clients_.connected())
        return;
    xcb_connection_t* connection = clients_.connection();
    Reply<xcb_test_get_version_reply_t> xtest(
        xcb_test_get_version_reply(connection, xcb_test_get_version(connection, 2, 2), nullptr));
    if (!xtest)
        return;
    connection_ = connection;
    root_ = clients_.root();
    // Frames mapped and unmapped, and the client list changing.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
}

XKeysAndWindows::~XKeysAndWindows() = default;

std::vector<xcb_window_t> XKeysAndWindows::clientsOfGroup(pid_t group)
{
    std::vector<xcb_window_t> mine;
    for (xcb_window_t window : clients_.stacking()) {
        const pid_t process = clients_.processOf(window);
        // Windows without a known process are skipped before /proc is read. A process that has
        // gone gives group -1, which matches no started group.
        if (process > 0 && groupOf(process) == group && clients_.viewable(window))
            mine.push_back(window);
    }
    return mine;
}

std::optional<uint8_t> XKeysAndWindows::keycodeOf(uint32_t keysym)
{
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr));
    if (!mapping || mapping->keysyms_per_keycode == 0)
        return std::nullopt;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    // The reply is a table with one row per keycode, and only the first, unshifted column is
    // compared. With 7 keysyms per keycode and a lowest keycode of 8, row 59 starts at 413 and
    // stands for keycode 67.
    for (int code = 0; code < count; ++code)
        if (keysyms[code * mapping->keysyms_per_keycode] == keysym)
            return uint8_t(setup->min_keycode + code);
    return std::nullopt;
}

std::optional<Clock::time_point> XKeysAndWindows::chord(std::initializer_list<uint32_t> keysyms)
{
    // All keys are looked up before any is pressed, so an unknown one cannot leave others held
    // down.
    std::vector<uint8_t> codes;
    for (uint32_t keysym : keysyms) {
        const auto code = keycodeOf(keysym);
        if (!code)
            return std::nullopt;
        codes.push_back(*code);
    }
    Clock::time_point pressed;
    for (uint8_t code : codes) {
        xcb_test_fake_input(connection_, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // Taken before the flush, so that a delay measured from it includes the trip to the
        // server.
        pressed = Clock::now();
        xcb_flush(connection_);
    }
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        xcb_test_fake_input(connection_, XCB_KEY_RELEASE, *code, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                            0);
    xcb_flush(connection_);
    return pressed;
}

void XKeysAndWindows::handle(xcb_generic_event_t* event, Clock::time_point at)
{
    // The top bit only marks events sent by another client, so it is masked off.
    switch (event->response_type & 0x7f) {
    case XCB_MAP_NOTIFY: {
        const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
        // The event field names the window the event was selected on; only those reported through
        // the root are wanted.
        if (map->event == root_)
            mappedAt_[map->window] = at;
        break;
    }
    case XCB_UNMAP_NOTIFY:
        // Forgetting the window here means that a later map, or a reused id, does not meet an old
        // time.
        mappedAt_.erase(reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window);
        break;
    case XCB_DESTROY_NOTIFY:
        mappedAt_.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
        break;
    default:
        break;
    }
}

bool XKeysAndWindows::drain()
{
    bool any = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // The stamp is the moment the event is taken from the queue, so it is only as exact as the
        // calls to drain() are frequent.
        handle(event, Clock::now());
        std::free(event);
        any = true;
    }
    return any;
}

bool XKeysAndWindows::pump(Clock::time_point deadline)
{
    // Events may already sit in xcb's own queue, read along with a reply. The socket would not
    // wake poll() for those, so the queue is emptied first.
    if (drain())
        return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || xcb_connection_has_error(connection_) || interrupted())
        return false;
    pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
    // A short wait at most: the caller looks again after every wake-up, for a state that
    // changed without an event to this connection.
    poll(&fd, 1, int(std::min<long long>(left.count(), 50)));
    drain();
    // True even when nothing came: it tells the caller to look again, not that something changed.
    return true;
}

xcb_window_t XKeysAndWindows::topLevelOf(xcb_window_t window)
{
    // Climbs until the parent is the root. Without a reparenting window manager that is the client
    // itself. If a window vanishes on the way, the last one reached is returned.
    for (int depth = 0; depth < 16; ++depth) {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
        if (!tree || tree->parent == root_ || tree->parent == XCB_NONE)
            return window;
        window = tree->parent;
    }
    return window;
}

// known should be taken before the action that opens the window, or the new window may already be
// in it. The state is looked at once even if the deadline has passed.
std::optional<XKeysAndWindows::Mapped>
XKeysAndWindows::waitForNewClient(pid_t group, const std::vector<xcb_window_t>& known,
                                  Clock::time_point deadline)
{
    do {
        for (xcb_window_t window : clientsOfGroup(group)) {
            if (std::find(known.begin(), known.end(), window) != known.end())
                continue;
            // The frame's map may have come in with the replies just read.
            drain();
            const auto frame = mappedAt_.find(topLevelOf(window));
            // If no map of the frame was recorded, the time of finding the client stands in for
            // it.
            return Mapped{window, frame != mappedAt_.end() ? frame->second : Clock::now()};
        }
    } while (pump(deadline));
    return std::nullopt;
}

bool XKeysAndWindows::waitUntilGone(xcb_window_t window, Clock::time_point deadline)
{
    do {
        const auto order = clients_.stacking();
        // The list is checked first, so a window no longer in it is not queried.
        if (std::find(order.begin(), order.end(), window) == order.end() ||
            !clients_.viewable(window))
            return true;
    } while (pump(deadline));
    return false;
}

bool XKeysAndWindows::waitUntilActive(xcb_window_t window, Clock::time_point deadline)
{
    bool asked = false;
    do {
        if (clients_.activeWindow() == window)
            return true;
        // The request goes out once, although the loop may come round every 50 ms or sooner.
        if (!asked) {
            clients_.activate(window);
            asked = true;
        }
    } while (pump(deadline));
    return false;
}

} // namespace nlw::bench
