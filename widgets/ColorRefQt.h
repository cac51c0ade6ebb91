// Colours of core/ColorRef.h as widgets take them. The one place where a
// blue-green-red colour value or a 0xRRGGBB number becomes a QColor.
#pragma once

#include "core/ColorRef.h"

#include <QColor>

namespace qdm {

inline QColor QColorOf(ColorRef c)
{
    const Rgb v = RgbOf(c);
    return QColor(v.r, v.g, v.b);
}

// A colour given as 0xRRGGBB (`RgbHexOf`); the alpha byte, if any, is ignored.
inline QColor QColorOfRgbHex(std::uint32_t rgb)
{
    return QColor::fromRgb(static_cast<QRgb>(rgb & 0xFFFFFFu));
}

} // namespace qdm
