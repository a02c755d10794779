#pragma once
// What the X server and its window manager say about the top-level windows on $DISPLAY, read
// over a connection of the test's own: the managed clients (in stacking order, bottom first),
// their WM_TRANSIENT_FOR, title and process, and activation as a pager or taskbar asks for it.
#include <QRect>
#include <QString>

#include <cstdlib>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <vector>
#include <xcb/xcb.h>

namespace nlw::test {

// A reply of xcb, freed with the pointer.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

class XClients {
public:
    // Connects to $DISPLAY; connected() is false when there is none.
    XClients();
    ~XClients();
    XClients(const XClients&) = delete;
    XClients& operator=(const XClients&) = delete;

    bool connected() const { return connection_ != nullptr; }
    // The connection and its screen's root window, for a caller's own requests and events.
    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return root_; }
    // _NET_CLIENT_LIST_STACKING: the mapped clients, bottom first.
    std::vector<xcb_window_t> stacking() const;
    // WM_TRANSIENT_FOR, or nullopt when the window has none.
    std::optional<xcb_window_t> transientFor(xcb_window_t window) const;
    // _NET_WM_NAME, else WM_NAME.
    QString title(xcb_window_t window) const;
    // _NET_WM_PID, or -1.
    pid_t processOf(xcb_window_t window) const;
    xcb_window_t activeWindow() const;
    // The window's area in root coordinates (without the window manager's frame).
    QRect geometryOnRoot(xcb_window_t window) const;
    // The window is mapped on the X server (whatever the window manager's list says).
    bool viewable(xcb_window_t window) const;
    // Asks the window manager to activate the window (_NET_ACTIVE_WINDOW from a pager).
    void activate(xcb_window_t window) const;

    // The clients of a process, bottom first.
    std::vector<xcb_window_t> clientsOf(pid_t process) const;
    // The window's place in the stacking order (0: bottom), or -1 when it is not a client.
    int stackingIndex(xcb_window_t window) const;

private:
    xcb_atom_t atom(const char* name) const;
    std::vector<uint32_t> cardinals(xcb_window_t window, xcb_atom_t property,
                                    xcb_atom_t type) const;

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

} // namespace nlw::test
