/*
 * Works out window positions in pixels. Centring takes the owner's area, from Qt or, for a foreign
 * window, from the X server, and passes it with the screen's available area to plain rectangle
 * arithmetic. Fitting measures a window's frame, does similar arithmetic on the framed size, then
 * resizes or moves the window only where the result differs.
 */
#include "ui/Placement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace nlw::ui {

QPoint centredCorner(const QRect& area, const QSize& outer, const QRect& available)
{
    // An area at 0,0 of 1000 x 800 has its centre at 499,399, so a 400 x 300 window goes to
    // 299,249.
    QPoint at = area.center() - QPoint(outer.width() / 2, outer.height() / 2);
    // QRect::right() is the last pixel inside, hence the + 1. The inner max keeps the upper bound
    // from falling below the lower one, which std::clamp forbids; a window that is too wide then
    // starts at the left edge.
    at.setX(std::clamp(at.x(), available.left(),
                       std::max(available.left(), available.right() + 1 - outer.width())));
    at.setY(std::clamp(at.y(), available.top(),
                       std::max(available.top(), available.bottom() + 1 - outer.height())));
    return at;
}

QRect fittedClientArea(const QRect& client, const QMargins& frame, const QRect& available)
{
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();
    // With 1280 available and 8 of frame on each side, a client width of 1400 becomes 1264; the
    // floor of 1 applies when the frame alone fills the space.
    const QSize size(std::max(1, std::min(client.width(), available.width() - frameWidth)),
                     std::max(1, std::min(client.height(), available.height() - frameHeight)));
    const QSize outer(size.width() + frameWidth, size.height() + frameHeight);
    QPoint corner = client.topLeft() - QPoint(frame.left(), frame.top());
    corner.setX(std::clamp(corner.x(), available.left(),
                           std::max(available.left(), available.right() + 1 - outer.width())));
    corner.setY(std::clamp(corner.y(), available.top(),
                           std::max(available.top(), available.bottom() + 1 - outer.height())));
    return {corner + QPoint(frame.left(), frame.top()), size};
}

void fitOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QMargins frame(window->geometry().left() - window->frameGeometry().left(),
                   window->geometry().top() - window->frameGeometry().top(),
                   window->frameGeometry().right() - window->geometry().right(),
                   window->frameGeometry().bottom() - window->geometry().bottom());
    // Not framed yet: room for a usual border and title bar.
    if (frame.isNull())
        frame = QMargins(8, 32, 8, 8);
    const QRect fitted = fittedClientArea(window->geometry(), frame, screen->availableGeometry());
    if (fitted.size() != window->size())
        window->resize(fitted.size());
    // QWidget::move places the frame's corner, while fitted is the client area, so the margins
    // come off first.
    if (fitted.topLeft() != window->geometry().topLeft())
        window->move(fitted.topLeft() - QPoint(frame.left(), frame.top()));
}

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

QRect areaOnX11(xcb_connection_t* connection, xcb_window_t window)
{
    const xcb_get_geometry_cookie_t sizeAsked = xcb_get_geometry(connection, window);
    Reply<xcb_get_geometry_reply_t> size(xcb_get_geometry_reply(connection, sizeAsked, nullptr));
    if (!size)
        return {};
    // The position in the geometry reply is relative to the parent window, which may be a window
    // manager's frame, so the window's own 0,0 is translated to root coordinates instead.
    Reply<xcb_translate_coordinates_reply_t> corner(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, size->root, 0, 0), nullptr));
    if (!corner)
        return {};
    return QRect(corner->dst_x, corner->dst_y, size->width, size->height);
}

} // namespace

QRect screenAreaOf(QWindow* window)
{
    if (!window)
        return {};
    if (window->type() != Qt::ForeignWindow)
        return window->frameGeometry();
    // The interface is null when Qt does not run on X11, which leads to the empty rectangle below.
    if (auto* x11 =
            qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return areaOnX11(x11->connection(), static_cast<xcb_window_t>(window->winId()));
    return {};
}

std::optional<QPoint> cornerOver(QWindow* owner, const QSize& outer)
{
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return std::nullopt;
    const QRect available = screen->availableGeometry();
    const QRect ownerArea = screenAreaOf(owner);
    return centredCorner(ownerArea.isEmpty() ? available : ownerArea, outer, available);
}

} // namespace nlw::ui
