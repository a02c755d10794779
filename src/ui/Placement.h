#pragma once
// Where a window goes over the middle of another: its top left corner, kept inside the screen.
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;
class QWindow;

namespace nlw::ui {

// The corner that centres a window of size outer over area, moved inside available where it
// would stick out (to available's top left when it is larger than available).
QPoint centredCorner(const QRect& area, const QSize& outer, const QRect& available);

// Where window is on the screen: its frame for a window of this process. Qt knows nothing of
// another program's window (QWindow::fromWinId), so the X server is asked for its area; an
// empty rectangle when nobody can tell.
QRect screenAreaOf(QWindow* window);

// The corner that centres a window of size outer over owner, kept on owner's screen; over the
// middle of the screen when there is no owner or nobody can tell where it is. Nothing when
// there is no screen at all.
std::optional<QPoint> cornerOver(QWindow* owner, const QSize& outer);

// The client area of a window whose frame adds frame around it, shrunk where the framed window
// is larger than available and moved inside available: a remembered or designed size made for
// a larger screen (or a smaller scale factor) never reaches beyond this one.
QRect fittedClientArea(const QRect& client, const QMargins& frame, const QRect& available);

// The same for a top-level window on its screen, with its frame once the window manager gave
// it one (else a usual title bar and border). Nothing happens without a screen.
void fitOnScreen(QWidget* window);

} // namespace nlw::ui
