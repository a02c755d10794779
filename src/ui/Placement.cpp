#include "ui/Placement.h"

#include <algorithm>

namespace nlw::ui {

QPoint centredCorner(const QRect& area, const QSize& outer, const QRect& available)
{
    QPoint at = area.center() - QPoint(outer.width() / 2, outer.height() / 2);
    at.setX(std::clamp(at.x(), available.left(),
                       std::max(available.left(), available.right() + 1 - outer.width())));
    at.setY(std::clamp(at.y(), available.top(),
                       std::max(available.top(), available.bottom() + 1 - outer.height())));
    return at;
}

} // namespace nlw::ui
