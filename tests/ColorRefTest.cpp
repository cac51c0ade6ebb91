/*
 * Checks, for five named colours, that each converts to its red-green-blue triple and packed hex
 * value, and that building a colour from the triple gives the same constant back.
 */
#include "core/ColorRef.h"

#include <gtest/gtest.h>

using namespace qdm;

TEST(ColorRef, ConvertsBlueGreenRedToRedGreenBlue)
{
    struct Case {
        ColorRef colour;
        Rgb rgb;
        // Red sits in the high byte and blue in the low, so red is 0xFF0000 and navy 0x000080.
        std::uint32_t hex;
    };
    const Case cases[] = {
        {kColorYellow, {255, 255, 0}, 0xFFFF00},       {kColorSkyBlue, {166, 202, 240}, 0xA6CAF0},
        {kColorNavy, {0, 0, 128}, 0x000080},           {kColorRed, {255, 0, 0}, 0xFF0000},
        {kColorMoneyGreen, {192, 220, 192}, 0xC0DCC0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(RgbOf(c.colour), c.rgb) << std::hex << c.colour;
        EXPECT_EQ(RgbHexOf(c.colour), c.hex) << std::hex << c.colour;
        EXPECT_EQ(ColorRefOf(c.rgb.r, c.rgb.g, c.rgb.b), c.colour) << std::hex << c.colour;
    }
}
