#pragma once
// Gives a window of ours an owner window (possibly of another process, as Calc's frame is), also
// when the window is already on the screen: Qt's xcb platform writes WM_TRANSIENT_FOR only as a
// window is shown, so a shown window that moves to another document's Calc window would stay
// above the old one and fall behind the new one.
class QWidget;
class QWindow;

namespace logicwiz::calc {

void setTransientOwner(QWidget& window, QWindow* owner);

} // namespace logicwiz::calc
