#pragma once
// Input that goes through the X server as a person's does (xdotool's synthetic device events):
// the window manager sees the click, raises and focuses the window under the pointer, and the
// program receives the events from the server. Only for tests on an X display.
#include <QPoint>
#include <QString>

class QWidget;

namespace nlw::test {

// True when $DISPLAY is set and xdotool is installed.
bool realInputAvailable();
// A left click at the widget's point (widget coordinates; its centre by default).
bool realClick(QWidget* widget, QPoint point = QPoint(-1, -1));
// Keys in xdotool's names ("F3", "shift+F3", "Escape"), to the window that has the focus.
bool realKeys(const QString& keys);

} // namespace nlw::test
