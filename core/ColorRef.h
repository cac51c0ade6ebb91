// Colours as the Windows colour value: 0x00BBGGRR (blue in the high byte of
// the low three, red in the lowest). Server form markup and the journal's
// and editor's fixed colours are written this way; widgets want red, green,
// blue. This is the one place where the two orders meet: windows convert a
// ColorRef with `RgbOf` (or `RgbHexOf` for 0xRRGGBB) and never shift bytes
// themselves.
#pragma once

#include <cstdint>

namespace qdm {

using ColorRef = std::uint32_t;

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend constexpr bool operator==(const Rgb &, const Rgb &) = default;
};

constexpr ColorRef ColorRefOf(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return static_cast<ColorRef>(b) << 16 | static_cast<ColorRef>(g) << 8 | r;
}

constexpr Rgb RgbOf(ColorRef c)
{
    return {static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
            static_cast<std::uint8_t>((c >> 16) & 0xFF)};
}

// 0xRRGGBB, the order of QColor::fromRgb and of web colours.
constexpr std::uint32_t RgbHexOf(ColorRef c)
{
    const Rgb v = RgbOf(c);
    return static_cast<std::uint32_t>(v.r) << 16 | static_cast<std::uint32_t>(v.g) << 8 | v.b;
}

// The fixed colours of the journal, the filter and the editor.
inline constexpr ColorRef kColorBlack = 0x000000;
inline constexpr ColorRef kColorWhite = 0xFFFFFF;
inline constexpr ColorRef kColorNavy = 0x800000;
inline constexpr ColorRef kColorGreen = 0x008000;
inline constexpr ColorRef kColorMoneyGreen = 0xC0DCC0;
inline constexpr ColorRef kColorSkyBlue = 0xF0CAA6;
inline constexpr ColorRef kColorRed = 0x0000FF;
inline constexpr ColorRef kColorYellow = 0x00FFFF;

} // namespace qdm
