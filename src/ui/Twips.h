#pragma once
// Twips (1440 per inch) are the unit of every form's design geometry and of the window
// positions the dialogs hand each other. Pixels follow from the screen's logical DPI.
#include <QRect>
#include <cstdint>

class QWidget;

namespace nlw::ui {

constexpr double TwipsPerInch = 1440.0;

// Logical DPI of the primary screen (96 when there is no screen).
double logicalDpiX();
double logicalDpiY();

// Pure conversions for a given DPI; pixel results are rounded to the nearest pixel.
int twipsToPixels(double twips, double dpi);
double pixelsToTwips(int pixels, double dpi);

// A position kept in a 16-bit signed integer: nearest whole twip, halves to even. Values
// beyond the 16-bit range stay at its nearest end instead of wrapping around.
std::int16_t toTwips16(double twips);

// With the primary screen's logical DPI.
int twipsToPixelsX(double twips);
int twipsToPixelsY(double twips);
double pixelsToTwipsX(int pixels);
double pixelsToTwipsY(int pixels);
QRect twipsRect(double left, double top, double width, double height);

// Places a child control (or a whole form) by its design geometry in twips.
void setGeometryTwips(QWidget* widget, double left, double top, double width, double height);
// What a fixed-border dialog's window frame (borders and caption bar) adds to its client area.
constexpr double FrameWidthTwips = 90;
constexpr double FrameHeightTwips = 465;
// A form's client area of the given size; fixed unless the form is sizable.
void setClientSizeTwips(QWidget* form, double width, double height, bool sizable = false);
// A form's outer size (window frame included), as a form's Width and Height give it.
void setFormSizeTwips(QWidget* form, double width, double height);

} // namespace nlw::ui
