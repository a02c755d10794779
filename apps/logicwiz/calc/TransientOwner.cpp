/*
 * Records the owner in Qt and, for a window already on the screen under X11, also writes the
 * owner's id into the window's property on the display.
 */
#include "calc/TransientOwner.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

namespace logicwiz::calc {

void setTransientOwner(QWidget& window, QWindow* owner)
{
    // Creates the native window if there is none yet, so that windowHandle() has something to
    // return.
    window.winId();
    QWindow* handle = window.windowHandle();
    if (!handle || !owner || handle->transientParent() == owner)
        return;
    handle->setTransientParent(owner);
    if (!window.isVisible())
        return; // written as it shows
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11)
        return;
    const auto ownerId = static_cast<xcb_window_t>(owner->winId());
    xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE,
                        static_cast<xcb_window_t>(handle->winId()), XCB_ATOM_WM_TRANSIENT_FOR,
                        XCB_ATOM_WINDOW, 32, 1, &ownerId);
    // xcb buffers requests; this sends the change now.
    xcb_flush(x11->connection());
}

} // namespace logicwiz::calc
