// Lengths of print jobs between pixels, percents, inches and millimetres.
#include "printing/PrintUnits.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace qdm;

namespace {

struct Conversion {
    TUnits from;
    TUnits to;
    double value;
    double dpi;
    double base;
    double expected;
};

class ConvertUnitsCases : public ::testing::TestWithParam<Conversion> {};

TEST_P(ConvertUnitsCases, GivesTheLengthInTheOtherUnitRounded)
{
    const Conversion c = GetParam();
    EXPECT_DOUBLE_EQ(ConvertUnits(c.from, c.to, c.value, c.dpi, c.base), c.expected);
}

INSTANTIATE_TEST_SUITE_P(AllUnits, ConvertUnitsCases,
                         ::testing::Values(
                             // inches and millimetres do not depend on the printer
                             Conversion{unInches, unMillimeters, 1, 300, 0, 25.4},
                             Conversion{unMillimeters, unInches, 25.4, 600, 0, 1},
                             // pixels follow the resolution
                             Conversion{unInches, unPixels, 1, 600, 0, 600},
                             Conversion{unInches, unPixels, 1, 300, 0, 300},
                             Conversion{unPixels, unMillimeters, 300, 300, 0, 25.4},
                             Conversion{unMillimeters, unPixels, 10, 600, 0, 236}, // 236.22
                             Conversion{unPixels, unInches, 50, 300, 0, 0.167},    // 0.16667
                             // percents are of the base, in printer pixels
                             Conversion{unPercents, unPixels, 50, 300, 2000, 1000},
                             Conversion{unPixels, unPercents, 1000, 600, 2000, 50},
                             Conversion{unPercents, unInches, 10, 300, 3000, 1},
                             Conversion{unInches, unPercents, 1, 600, 6000, 10},
                             Conversion{unPercents, unMillimeters, 25, 600, 2400, 25.4},
                             // the same unit still rounds to its precision
                             Conversion{unInches, unInches, 1.23456, 300, 0, 1.235},
                             Conversion{unMillimeters, unMillimeters, 1.23456, 300, 0, 1.23},
                             Conversion{unPercents, unPercents, 12.3456, 300, 100, 12.346},
                             // halves go to the even neighbour
                             Conversion{unPixels, unPixels, 2.5, 300, 0, 2},
                             Conversion{unPixels, unPixels, 3.5, 300, 0, 4},
                             Conversion{unPixels, unPixels, -2.5, 300, 0, -2}));

TEST(ConvertUnits, WhatIsNoNumberComesOutAsZero)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // a percent of a zero base (an empty margins rectangle)
    EXPECT_EQ(ConvertUnits(unPixels, unPercents, 100, 300, 0), 0);
    EXPECT_EQ(ConvertUnits(unMillimeters, unPercents, 5, 300, 0), 0);
    EXPECT_EQ(ConvertUnits(unInches, unPixels, nan, 300, 0), 0);
    EXPECT_EQ(ConvertUnits(unInches, unPixels, inf, 300, 0), 0);
    EXPECT_EQ(ConvertUnits(unInches, unPixels, 1, 0, 0), 0); // no resolution
    EXPECT_EQ(ConvertUnits(unPixels, unInches, 1, 0, 0), 0);
    EXPECT_EQ(PixelsToInt(nan), 0);
    // an absurd length stays a finite pixel count that leaves room to add
    EXPECT_GT(PixelsToInt(1e300), 1000000000 / 2);
    EXPECT_LT(PixelsToInt(-1e300), -1000000000 / 2);
}

} // namespace
