#pragma once
// The X display as a person uses it, for timing a program's windows from outside the program:
// keys pressed through XTest, as a keyboard's reach the server, and the window manager's new
// clients seen through the root window's events, at the moment the server maps their frames.
#include "XClients.h"

#include <xcb/xcb.h>

#include <chrono>
#include <initializer_list>
#include <map>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace nlw::bench {

using Clock = std::chrono::steady_clock;

class XKeysAndWindows {
public:
    // Connects to $DISPLAY; connected() is false without one or without XTest. Replies to the
    // client list's requests and the root window's events share one connection.
    XKeysAndWindows();
    ~XKeysAndWindows();
    XKeysAndWindows(const XKeysAndWindows&) = delete;
    XKeysAndWindows& operator=(const XKeysAndWindows&) = delete;

    bool connected() const { return connection_ != nullptr && clients_.connected(); }
    const test::XClients& clients() const { return clients_; }

    // The mapped clients whose process is in the process group, bottom first.
    std::vector<xcb_window_t> clientsOfGroup(pid_t group);

    // Presses the keys in order and releases them in reverse (Control_L then F2: Ctrl+F2), to
    // whichever window has the focus; the time the last press left for the server, or nullopt
    // when a key has no keycode.
    std::optional<Clock::time_point> chord(std::initializer_list<uint32_t> keysyms);

    struct Mapped {
        xcb_window_t window = 0;
        Clock::time_point at;
    };
    // Waits until a mapped client of the group that is not in known appears: the client and
    // the time its frame's map reached this connection; nullopt at the deadline.
    std::optional<Mapped> waitForNewClient(pid_t group, const std::vector<xcb_window_t>& known,
                                           Clock::time_point deadline);
    // Waits until the window is no longer a mapped client.
    bool waitUntilGone(xcb_window_t window, Clock::time_point deadline);
    // Waits until the window is the window manager's active one; asks for it once if it is not.
    bool waitUntilActive(xcb_window_t window, Clock::time_point deadline);

private:
    // Handles the events that came; whether there were any.
    bool drain();
    // Handles the events that came, or waits for one until the deadline; false once past it.
    bool pump(Clock::time_point deadline);
    void handle(xcb_generic_event_t* event, Clock::time_point at);
    // The window's ancestor that is a child of the root: the window manager's frame.
    xcb_window_t topLevelOf(xcb_window_t window);
    std::optional<uint8_t> keycodeOf(uint32_t keysym);

    test::XClients clients_;
    xcb_connection_t* connection_ = nullptr; // clients_'s, once XTest is known to be there
    xcb_window_t root_ = 0;
    std::map<xcb_window_t, Clock::time_point> mappedAt_; // the root's children, as mapped
};

} // namespace nlw::bench
