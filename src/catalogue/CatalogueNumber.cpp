/*
 * Turns a parameter count text into a number and that number into a record depth, with an empty
 * optional for refused input.
 */
#include "catalogue/CatalogueNumber.h"

#include <QRegularExpression>
#include <cmath>

namespace nlw::catalogue {

std::optional<double> parseParameterCount(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?\s*$)"));
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int> recordDepth(double parameterCount)
{
    if (parameterCount < 3)
        return 3;
    // Halves to even, independent of the current floating-point rounding mode.
    double whole = std::floor(parameterCount);
    const double fraction = parameterCount - whole;
    // 4.5 has the even whole 4 and stays 4; 5.5 has the odd whole 5 and becomes 6.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    // Tested after rounding and before the cast: 32767.5 rounds to 32768 and is refused.
    if (whole > MaxRecordDepth)
        return std::nullopt;
    return static_cast<int>(whole);
}

} // namespace nlw::catalogue
