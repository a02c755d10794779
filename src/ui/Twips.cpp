/*
 * Converts between twips and pixels and sizes widgets with the result. The X and Y variants read
 * the screen's DPI on each call and cache nothing, so a later call follows a changed DPI, while a
 * widget already sized keeps its pixels.
 */
#include "ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cfenv>
#include <cmath>
#include <limits>

namespace nlw::ui {

namespace {
constexpr double FallbackDpi = 96.0;

QScreen* primary()
{
    // The cast gives null both without an application and with a console-only one, so the screen
    // is asked for only when there is a GUI application.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::primaryScreen()
               : nullptr;
}
} // namespace

double logicalDpiX()
{
    QScreen* screen = primary();
    return screen ? screen->logicalDotsPerInchX() : FallbackDpi;
}

double logicalDpiY()
{
    QScreen* screen = primary();
    return screen ? screen->logicalDotsPerInchY() : FallbackDpi;
}

int twipsToPixels(double twips, double dpi)
{
    // At 96 DPI a pixel is 15 twips: 100 twips are 6.67 pixels and become 7, which convert back to
    // 105. Halves round away from zero.
    return static_cast<int>(std::lround(twips * dpi / TwipsPerInch));
}

double pixelsToTwips(int pixels, double dpi)
{
    return pixels * TwipsPerInch / dpi;
}

std::int16_t toTwips16(double twips)
{
    constexpr double lo = std::numeric_limits<std::int16_t>::min();
    constexpr double hi = std::numeric_limits<std::int16_t>::max();
    // NaN would pass both range checks below, and casting it to an integer is undefined.
    if (std::isnan(twips))
        return 0;
    // nearbyint rounds by the current mode; make sure it is the ties-to-even one.
    const int saved = std::fegetround();
    // 2.5 becomes 2 and 3.5 becomes 4. The caller's rounding mode is restored straight after.
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(twips);
    std::fesetround(saved);
    // Checked after rounding, since 32767.5 rounds to 32768 and only then leaves the range.
    if (rounded < lo)
        return std::numeric_limits<std::int16_t>::min();
    if (rounded > hi)
        return std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(rounded);
}

int twipsToPixelsX(double twips)
{
    return twipsToPixels(twips, logicalDpiX());
}
int twipsToPixelsY(double twips)
{
    return twipsToPixels(twips, logicalDpiY());
}
double pixelsToTwipsX(int pixels)
{
    return pixelsToTwips(pixels, logicalDpiX());
}
double pixelsToTwipsY(int pixels)
{
    return pixelsToTwips(pixels, logicalDpiY());
}

QRect twipsRect(double left, double top, double width, double height)
{
    // Each value is rounded by itself: at 96 DPI, left 100 and width 100 end at pixel 14, though
    // 200 twips alone give 13.
    return QRect(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width),
                 twipsToPixelsY(height));
}

void setGeometryTwips(QWidget* widget, double left, double top, double width, double height)
{
    widget->setGeometry(twipsRect(left, top, width, height));
}

void setClientSizeTwips(QWidget* form, double width, double height, bool sizable)
{
    const QSize size(twipsToPixelsX(width), twipsToPixelsY(height));
    if (sizable) {
        form->resize(size);
    } else {
        form->setFixedSize(size);
    }
}

void setFormSizeTwips(QWidget* form, double width, double height)
{
    // A width of 4590 leaves 4500 twips of client area, 300 pixels at 96 DPI. The default argument
    // makes the size fixed.
    setClientSizeTwips(form, width - FrameWidthTwips, height - FrameHeightTwips);
}

} // namespace nlw::ui
