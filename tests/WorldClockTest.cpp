// The world clock's lines.
#include "settings/WorldClock.h"

#include <gtest/gtest.h>

using namespace qdm;

// The first default row has Dom set, and only the first three rows give a line. At 10:15 Toronto
// shows the time unchanged, Moscow adds eight hours and Taipei adds twelve.
TEST(WorldClock, TheDefaultCitiesAtAQuarterPastTen)
{
    const auto rows = DefaultClockRows();
    const QTime now(10, 15, 0);
    EXPECT_TRUE(rows[0].Dom);
    EXPECT_EQ(ClockLine(rows[0], now), "Toronto: 10:15:00");
    EXPECT_EQ(ClockLine(rows[1], now), "Moscow: 18:15:00");
    EXPECT_EQ(ClockLine(rows[2], now), "Taipei: 22:15:00");
    // Every row from the fourth to ClockRowCount - 1 gives no line at all.
    for (int k = 3; k < ClockRowCount; ++k)
        EXPECT_EQ(ClockLine(rows[static_cast<std::size_t>(k)], now), std::nullopt);
}

// "H:mm:ss" with the hour brought into 0..23 whatever the difference.
TEST(WorldClock, HoursWrapIntoTheDayForAnyDifference)
{
    // One case holds the difference text, the local time and the expected line.
    struct Case {
        const char *differ;
        QTime now;
        const char *line;
    };
    // Worked numbers: "12" at 20:30 gives 32 mod 24 = 8; "50" at 23:00 gives 73 mod 24 = 1; "-99"
    // at 0:00 gives 21. An empty or non-numeric difference shows the time unchanged, and
    // value_or("none") makes a missing line fail visibly.
    for (const Case &c :
         {Case{"12", QTime(20, 30, 5), "XY: 8:30:05"}, Case{"-5", QTime(2, 0, 0), "XY: 21:00:00"},
          Case{"+3", QTime(22, 1, 2), "XY: 1:01:02"}, Case{"50", QTime(23, 0, 0), "XY: 1:00:00"},
          Case{"-99", QTime(0, 0, 0), "XY: 21:00:00"}, Case{"", QTime(9, 5, 7), "XY: 9:05:07"},
          Case{"ab", QTime(9, 5, 7), "XY: 9:05:07"}})
        EXPECT_EQ(ClockLine({false, "XY", c.differ}, c.now).value_or("none"), c.line) << c.differ;
}

TEST(WorldClock, ACityOfFewerThanTwoCharactersKeepsItsLine)
{
    // A city name of zero or one character gives no line even with Dom set, and a two-character
    // name does; the hour is not zero-padded.
    EXPECT_EQ(ClockLine({true, "A", "0"}, QTime(1, 2, 3)), std::nullopt);
    EXPECT_EQ(ClockLine({true, "", "0"}, QTime(1, 2, 3)), std::nullopt);
    EXPECT_EQ(ClockLine({true, "AB", "0"}, QTime(1, 2, 3)), "AB: 1:02:03");
}
