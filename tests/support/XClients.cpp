/*
 * Asks the X server about windows through blocking xcb requests, each waiting for its reply.
 * Window properties made of 32-bit values go through cardinals(), and the list from stacking() is
 * the base for clientsOf() and stackingIndex(). Nothing is cached, so two calls can see different
 * states of the desktop. Without a connection stacking(), activeWindow() and activate() do nothing
 * or return an empty result, while the queries that take a window need connected() to be true.
 */
#include "XClients.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace nlw::test {

XClients::XClients()
{
    if (!std::getenv("DISPLAY"))
        return;
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    // xcb_connect does not return null on failure; the error is kept in the connection object,
    // which still has to be released with xcb_disconnect.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Steps to the screen named in $DISPLAY: ":0.1" gives screen 1, so one step from the first
    // root.
    for (int i = 0; i < screen && it.rem; ++i)
        xcb_screen_next(&it);
    connection_ = connection;
    root_ = it.data->root;
}

XClients::~XClients()
{
    if (connection_)
        xcb_disconnect(connection_);
}

xcb_atom_t XClients::atom(const char* name) const
{
    // The 0 asks the server to create an atom it does not know yet, so an unsupported property
    // shows up later as an empty read, not as a missing atom.
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, std::strlen(name), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<uint32_t> XClients::cardinals(xcb_window_t window, xcb_atom_t property,
                                          xcb_atom_t type) const
{
    // Client lists of a few thousand windows at most.
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, property, type, 0, 4096), nullptr));
    // A property that is not set has format 0 and ends here; one of another type comes back
    // without data and gives an empty vector below.
    if (!reply || reply->format != 32)
        return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes: three windows make 12 bytes, hence 3 values.
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

std::vector<xcb_window_t> XClients::stacking() const
{
    if (!connection_)
        return {};
    return cardinals(root_, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
}

std::optional<xcb_window_t> XClients::transientFor(xcb_window_t window) const
{
    const auto values = cardinals(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
    if (values.empty())
        return std::nullopt;
    return values.front();
}

QRect XClients::geometryOnRoot(xcb_window_t window) const
{
    Reply<xcb_get_geometry_reply_t> size(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    // xcb_get_geometry gives a position relative to the parent, which may be the window manager's
    // frame, so the corner is found by translating the window's own (0, 0) to the root.
    Reply<xcb_translate_coordinates_reply_t> corner(xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr));
    if (!size || !corner)
        return {};
    return QRect(corner->dst_x, corner->dst_y, size->width, size->height);
}

QString XClients::title(xcb_window_t window) const
{
    const std::pair<xcb_atom_t, xcb_atom_t> names[] = {{atom("_NET_WM_NAME"), atom("UTF8_STRING")},
                                                       {XCB_ATOM_WM_NAME, XCB_ATOM_STRING}};
    for (const auto& [name, type] : names) {
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, name, type, 0, 1024), nullptr));
        // An empty _NET_WM_NAME counts as missing, so WM_NAME is tried next.
        if (reply && reply->format == 8 && xcb_get_property_value_length(reply.get()) > 0)
            return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                     xcb_get_property_value_length(reply.get()));
    }
    return QString();
}

pid_t XClients::processOf(xcb_window_t window) const
{
    const auto values = cardinals(window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL);
    return values.empty() ? -1 : static_cast<pid_t>(values.front());
}

xcb_window_t XClients::activeWindow() const
{
    if (!connection_)
        return 0;
    const auto values = cardinals(root_, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    return values.empty() ? 0 : values.front();
}

bool XClients::viewable(xcb_window_t window) const
{
    Reply<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr));
    // Viewable means that the window's ancestors are mapped too, not just the window itself.
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

void XClients::activate(xcb_window_t window) const
{
    if (!connection_)
        return;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom("_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2; // from a pager: honoured as the user's own request
    event.data.data32[1] = XCB_CURRENT_TIME;
    // Sent to the root with the substructure masks, where the window manager listens; event.window
    // names the window meant.
    xcb_send_event(connection_, 0, root_,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // Sends the queued event out now. There is no reply, so the window may not be active yet when
    // this returns.
    xcb_flush(connection_);
}

std::vector<xcb_window_t> XClients::clientsOf(pid_t process) const
{
    std::vector<xcb_window_t> mine;
    for (xcb_window_t window : stacking())
        if (processOf(window) == process)
            mine.push_back(window);
    return mine;
}

int XClients::stackingIndex(xcb_window_t window) const
{
    const auto order = stacking();
    const auto it = std::find(order.begin(), order.end(), window);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

} // namespace nlw::test
