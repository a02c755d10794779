#pragma once
// Where a window goes over the middle of another: its top left corner, kept inside the screen.
#include <QPoint>
#include <QRect>
#include <QSize>

namespace nlw::ui {

// The corner that centres a window of size outer over area, moved inside available where it
// would stick out (to available's top left when it is larger than available).
QPoint centredCorner(const QRect& area, const QSize& outer, const QRect& available);

} // namespace nlw::ui
