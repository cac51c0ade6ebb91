/*
 * Converts lengths between pixels, percents, inches and millimetres by passing every value through
 * millimetres, then rounds the result half to even at the target unit's precision. Pixels relate
 * to millimetres through the printer's dots per inch at 25.4 mm per inch. Percents first become
 * pixels of a given base length. `PixelsToInt` turns a rounded pixel length into an int that later
 * geometry can add to or subtract from.
 */
#include "printing/PrintUnits.h"

#include <cmath>
#include <limits>

namespace qdm {

int UnitDecimals(TUnits u)
{
    switch (u) {
    case unPixels:
        return 0;
    case unMillimeters:
        return 2;
    case unPercents:
    case unInches:
        return 3;
    }
    return 0;
}

double RoundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value))
        return 0;
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // Beyond 2^53 a double holds only whole numbers: nothing left to round.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9007199254740992.0)
        return std::isfinite(scaled) ? value : 0;
    // nearbyint follows the current rounding mode, which is to-nearest-even.
    return std::nearbyint(scaled) / scale;
}

double InchesToMillimeters(double inches)
{
    return inches * 25.4;
}

double MillimetersToInches(double mm)
{
    return mm / 25.4;
}

double MillimetersToPixels(double mm, double dpi)
{
    return dpi * mm / 25.4;
}

double PixelsToMillimeters(double px, double dpi)
{
    return 25.4 * px / dpi;
}

namespace {

double ToMillimeters(TUnits from, double value, double dpi, double base)
{
    switch (from) {
    case unPixels:
        return PixelsToMillimeters(value, dpi);
    case unPercents:
        // Example: 50 percent of a 2000-pixel base at 300 dpi is 1000 px, which is 84.666… mm.
        return PixelsToMillimeters(value * base / 100, dpi);
    case unInches:
        return InchesToMillimeters(value);
    case unMillimeters:
        return value;
    }
    return value;
}

double FromMillimeters(TUnits to, double mm, double dpi, double base)
{
    switch (to) {
    case unPixels:
        return MillimetersToPixels(mm, dpi);
    case unPercents:
        return MillimetersToPixels(mm, dpi) * 100 / base;
    case unInches:
        return MillimetersToInches(mm);
    case unMillimeters:
        return mm;
    }
    return mm;
}

} // namespace

double ConvertUnits(TUnits from, TUnits to, double value, double dpi, double base)
{
    double result = value;
    // Same units skip the round trip but are still rounded: 1.23456 inches to inches gives 1.235.
    if (from != to)
        result = FromMillimeters(to, ToMillimeters(from, value, dpi, base), dpi, base);
    return RoundHalfEven(result, UnitDecimals(to));
}

int PixelsToInt(double px)
{
    if (!std::isfinite(px))
        return 0;
    constexpr double lo = std::numeric_limits<int>::min() / 2;
    constexpr double hi = std::numeric_limits<int>::max() / 2;
    // The result is clamped to half the int range, so the sum or difference of two such lengths
    // still fits an int.
    return static_cast<int>(px < lo ? lo : px > hi ? hi : px);
}

} // namespace qdm
