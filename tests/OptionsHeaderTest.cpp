/*
 * Tests how the options window's period settings are kept in a Session. It covers the header
 * string built from three flags and a period, the month lengths, and the actions behind the
 * presets, month lists, date pickers, today button and SetOptionsPeriod. The PeriodTest fixture
 * first puts S into a login state; each action then reads and writes S, moving PeriodFrom/To,
 * ReportYear, ReportYearText, ExchangeDir, the two month lists and the pickers together. Actions
 * report a refusal as a MaybeMessage holding an error box, and success as an empty one.
 */
#include "settings/OptionsHeader.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "settings/ReportPeriod.h"

#include <gtest/gtest.h>

using namespace qdm;

namespace {

// Holds one Session for every case. Each case puts it in place again through NormalYear or
// YearChange, because the actions under test change its year, directory and lists.
class PeriodTest : public ::testing::Test {
protected:
    // The setup helpers set only the fields they name, so other state, such as the month lists,
    // carries over from one loop round to the next.
    Session S;

    // The state the login leaves: normal operation in Year, or the year change
    // from Year to Year + 1.
    void NormalYear(int Year)
    {
        // Year is narrowed to the 16-bit year fields.
        S.FirstYear = S.SecondYear = S.ReportYear = static_cast<std::uint16_t>(Year);
        S.ReportYearText = std::to_string(Year);
        // Normal operation has one directory for every year, so a change of reporting year cannot
        // move ExchangeDir.
        S.BaseExchangeDir = S.NewYearExchangeDir = S.ExchangeDir = "C:\\BOOKS\\";
        S.OptionsPeriod.SetPickerRange(QDate(Year, 1, 1), QDate(Year, 12, 31));
    }
    void YearChange(int Year)
    {
        S.FirstYear = static_cast<std::uint16_t>(Year);
        S.SecondYear = S.ReportYear = static_cast<std::uint16_t>(Year + 1);
        S.ReportYearText = std::to_string(Year + 1);
        S.BaseExchangeDir = "C:\\BOOKS\\";
        // The second year's directory starts as the current one. The base directory is what a move
        // back to the first year restores, as the preset tests expect.
        S.NewYearExchangeDir = S.ExchangeDir = "C:\\BOOKS\\_NY_\\";
        S.OptionsPeriod.SecondYearEnabled = true;
        // The range ends on 30 November of the second year, and NYButtonClick and the pickers fall
        // back to that end.
        S.OptionsPeriod.SetPickerRange(QDate(Year, 1, 1), QDate(Year + 1, 11, 30));
    }
    void Pickers(const QDate &From, const QDate &To)
    {
        S.OptionsPeriod.DateTimePickerFrom.Date = From;
        S.OptionsPeriod.DateTimePickerTo.Date = To;
    }
    // Renders the period as fromDay.fromMonth-toDay.toMonth without padding, so 1 January to 31
    // March gives 1.1-31.3.
    std::string Period()
    {
        return std::to_string(S.PeriodFromDay) + "." + std::to_string(S.PeriodFromMonth) + "-" +
               std::to_string(S.PeriodToDay) + "." + std::to_string(S.PeriodToMonth);
    }
};

// Fields follow BuildOptionsHeader's argument order and end with the exact string it must return.
struct HeaderCase {
    bool commas, point, cache;
    int fromMonth, toMonth, fromDay, toDay;
    const char *header;
};

} // namespace

TEST(OptionsHeader, EncodesFlagsAndPeriod)
{
    // Each row changes a flag or one end of the period, with several rows ending on or near a
    // month's last day, and the whole string is compared each time.
    const HeaderCase cases[] = {
        {false, true, false, 1, 12, 1, 31, "620A0L@@"},
        {true, true, true, 3, 4, 5, 15, "630C1DEO"},
        {false, false, false, 1, 1, 1, 1, "600A0A@A"},
        {true, false, false, 2, 2, 2, 28, "610B0BB@"},
        {false, true, false, 2, 2, 1, 29, "620B0B@@"},
        {false, true, false, 5, 5, 1, 30, "620E0E@^"}, // 30 May is not May's end
        {false, true, false, 6, 6, 1, 30, "620F0F@@"},
        {false, true, false, 4, 4, 1, 31, "620D0D@@"}, // 31 counts in any month
        {false, true, true, 9, 11, 31, 29, "620I1K_]"},
        {false, true, false, 2, 2, 1, 27, "620B0B@["},
    };
    for (const HeaderCase &c : cases) {
        SCOPED_TRACE(c.header);
        EXPECT_EQ(BuildOptionsHeader(c.commas, c.point, c.cache, c.fromMonth, c.toMonth, c.fromDay,
                                     c.toDay),
                  c.header);
    }
}

TEST(OptionsHeader, RebuildReadsRegimesAndPeriod)
{
    Session S;
    S.CurrentHeaderRegimes = {true, false, true};
    // The comma operator sets all four period fields in one statement.
    S.PeriodFromMonth = 3, S.PeriodToMonth = 3, S.PeriodFromDay = 1, S.PeriodToDay = 31;
    // RebuildOptionsHeader reads CurrentHeaderRegimes and the period from the session and stores
    // its result in OptionsHeader.
    RebuildOptionsHeader(S);
    EXPECT_EQ(S.OptionsHeader, "610C1C@@");
}

TEST(OptionsHeader, MonthEndOfTheMonthLists)
{
    EXPECT_EQ(MonthEnd(2, 2004), 29);
    EXPECT_EQ(MonthEnd(2, 2005), 28);
    EXPECT_EQ(MonthEnd(2, 2100), 29); // no century rule in the lists
    EXPECT_EQ(MonthEnd(4, 2005), 30);
    EXPECT_EQ(MonthEnd(12, 2005), 31);
}

TEST_F(PeriodTest, PresetsChooseTheFirstYear)
{
    struct Case {
        PeriodPreset preset;
        const char *period;
        int firstChecked, lastChecked;
    };
    // Every preset picks months of the first year, even during the year change. So ReportYear
    // falls back to 2006 and ExchangeDir to the base directory.
    const Case cases[] = {
        {PeriodPreset::Year, "1.1-31.12", 1, 12},
        {PeriodPreset::FirstHalf, "1.1-30.6", 1, 6},
        {PeriodPreset::SecondHalf, "1.7-31.12", 7, 12},
        {PeriodPreset::Quarter1, "1.1-31.3", 1, 3},
        {PeriodPreset::Quarter2, "1.4-30.6", 4, 6},
        {PeriodPreset::Quarter3, "1.7-30.9", 7, 9},
        {PeriodPreset::Quarter4, "1.10-31.12", 10, 12},
        {PeriodPreset::NineMonths, "1.1-30.9", 1, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.period);
        YearChange(2006);
        // The second list is filled first so that the test can see every preset clear it.
        S.OptionsPeriod.CheckListBox2.fill(true);
        ChoosePreset(S, c.preset);
        EXPECT_EQ(Period(), c.period);
        EXPECT_EQ(S.ReportYear, 2006);
        EXPECT_EQ(S.ReportYearText, "2006");
        EXPECT_EQ(S.ExchangeDir, "C:\\BOOKS\\");
        for (int m = 1; m <= 12; ++m)
            EXPECT_EQ(S.OptionsPeriod.CheckListBox1[m - 1],
                      m >= c.firstChecked && m <= c.lastChecked);
        for (bool b : S.OptionsPeriod.CheckListBox2)
            EXPECT_FALSE(b);
        EXPECT_EQ(S.OptionsPeriod.DateTimePickerFrom.Date, QDate(2006, c.firstChecked, 1));
        // Only the month and year of the To picker are checked here.
        EXPECT_EQ(S.OptionsPeriod.DateTimePickerTo.Date.month(), c.lastChecked);
        EXPECT_EQ(S.OptionsPeriod.DateTimePickerTo.Date.year(), 2006);
    }
}

TEST_F(PeriodTest, NYButtonChoosesTheSecondYearAndItsDirectory)
{
    YearChange(2006);
    ChoosePreset(S, PeriodPreset::Year);
    // NYButtonClick replaces the Year preset's period with the second year up to the range's end,
    // 30 November, and marks the whole second list.
    NYButtonClick(S);
    EXPECT_EQ(Period(), "1.1-30.11");
    EXPECT_EQ(S.ReportYear, 2007);
    EXPECT_EQ(S.ReportYearText, "2007");
    EXPECT_EQ(S.ExchangeDir, "C:\\BOOKS\\_NY_\\");
    EXPECT_EQ(S.OptionsPeriod.DateTimePickerFrom.Date, QDate(2007, 1, 1));
    EXPECT_EQ(S.OptionsPeriod.DateTimePickerTo.Date, QDate(2007, 11, 30));
    for (bool b : S.OptionsPeriod.CheckListBox1)
        EXPECT_FALSE(b);
    for (bool b : S.OptionsPeriod.CheckListBox2)
        EXPECT_TRUE(b);
}

TEST_F(PeriodTest, MonthListsMakeOneMonthThePeriod)
{
    NormalYear(2004);
    // Index 1 is February, so the period becomes that month, ending on 29 February in 2004 and on
    // the 28th in 2005.
    CheckListBox1ClickCheck(S, 1);
    EXPECT_EQ(Period(), "1.2-29.2");
    EXPECT_EQ(S.OptionsPeriod.DateTimePickerTo.Date, QDate(2004, 2, 29));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(S.OptionsPeriod.CheckListBox1[i], i == 1);

    NormalYear(2005);
    CheckListBox1ClickCheck(S, 1);
    EXPECT_EQ(Period(), "1.2-28.2");

    // The second list: the month of the second year, in its database.
    YearChange(2004);
    ChoosePreset(S, PeriodPreset::Year);
    // Index 1 of the second list is February 2005, a common year, so the period ends on the 28th,
    // and ReportYear and ExchangeDir move to the second year.
    CheckListBox2ClickCheck(S, 1);
    EXPECT_EQ(Period(), "1.2-28.2");
    EXPECT_EQ(S.ReportYear, 2005);
    EXPECT_EQ(S.ExchangeDir, "C:\\BOOKS\\_NY_\\");
    for (bool b : S.OptionsPeriod.CheckListBox1)
        EXPECT_FALSE(b);
    EXPECT_TRUE(S.OptionsPeriod.CheckListBox2[1]);

    // And back to the first year.
    CheckListBox1ClickCheck(S, 3);
    EXPECT_EQ(Period(), "1.4-30.4");
    EXPECT_EQ(S.ReportYear, 2004);
    EXPECT_EQ(S.ExchangeDir, "C:\\BOOKS\\");
    for (bool b : S.OptionsPeriod.CheckListBox2)
        EXPECT_FALSE(b);
}

TEST_F(PeriodTest, PeriodBarsAndPageColour)
{
    NormalYear(2006);
    // In normal operation, months 3 to 5 are marked in the caption's second half and the colour is
    // SecondYearColor.
    ShowPeriodBars(S, 3, 5, 2006);
    EXPECT_EQ(S.OptionsPeriod.ReportRangeCaption, "____________ - __|||_______");
    EXPECT_EQ(S.PeriodColor, SecondYearColor);
    ShowPeriodBars(S, 1, 12, 2006); // the preset "Год" in normal operation
    EXPECT_EQ(S.OptionsPeriod.ReportRangeCaption, "____________ - |||||||||||_");

    YearChange(2006);
    std::string shown;
    // ShowPeriodBars also emits ReportRangeChanged with the caption, which is caught here.
    QObject::connect(&S, &Session::ReportRangeChanged, [&](const std::string &c) { shown = c; });
    // During the year change, months 2 and 3 of the first year are marked in the first half. The
    // caption is 12 marks, ' - ' and 12 marks, 27 characters in all.
    ShowPeriodBars(S, 2, 3, 2006);
    EXPECT_EQ(shown, "_||_________ - ____________");
    EXPECT_EQ(shown.size(), 27u);
    EXPECT_EQ(S.PeriodColor, FirstYearColor);
    ShowPeriodBars(S, 5, 4, 2007); // an empty range marks nothing
    EXPECT_EQ(shown, "____________ - ____________");
    EXPECT_EQ(S.PeriodColor, SecondYearColor);
}

TEST_F(PeriodTest, PickersKeepTheDatesInOrder)
{
    struct Case {
        int mode;
        QDate from, to;
        QDate wantFrom, wantTo;
        const char *why;
    };
    // In mode 1 the From picker has moved, and To is pulled up to it, keeping its own day where it
    // can: From 10 May with To 20 March gives To 20 May. In mode 2 the To picker has moved, and
    // From is pulled down to it in the same way.
    const Case cases[] = {
        {1, {2006, 5, 10}, {2006, 3, 20}, {2006, 5, 10}, {2006, 5, 20}, "To month follows From"},
        {1, {2006, 3, 25}, {2006, 3, 20}, {2006, 3, 25}, {2006, 3, 25}, "To day follows From"},
        {2, {2006, 5, 10}, {2006, 3, 20}, {2006, 3, 10}, {2006, 3, 20}, "From month follows To"},
        {2, {2006, 3, 25}, {2006, 3, 20}, {2006, 3, 20}, {2006, 3, 20}, "From day follows To"},
        {1, {2006, 2, 1}, {2006, 7, 3}, {2006, 2, 1}, {2006, 7, 3}, "in order: unchanged"},
        {2, {2006, 3, 31}, {2006, 2, 10}, {2006, 2, 10}, {2006, 2, 10}, "31 February clamped"},
        {1, {2006, 12, 31}, {2006, 1, 5}, {2006, 12, 31}, {2006, 12, 31}, "last day of the year"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        NormalYear(2006);
        Pickers(c.from, c.to);
        // A false MaybeMessage means no error box was raised.
        EXPECT_FALSE(SyncPeriodFromPickers(S, c.mode));
        EXPECT_EQ(S.OptionsPeriod.DateTimePickerFrom.Date, c.wantFrom);
        EXPECT_EQ(S.OptionsPeriod.DateTimePickerTo.Date, c.wantTo);
        EXPECT_EQ(S.PeriodFromDay, c.wantFrom.day());
        EXPECT_EQ(S.PeriodFromMonth, c.wantFrom.month());
        EXPECT_EQ(S.PeriodToDay, c.wantTo.day());
        EXPECT_EQ(S.PeriodToMonth, c.wantTo.month());
        // Normal operation: the marks go to the (disabled) second list.
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(S.OptionsPeriod.CheckListBox2[i],
                      i + 1 >= c.wantFrom.month() && i + 1 <= c.wantTo.month());
        for (bool b : S.OptionsPeriod.CheckListBox1)
            EXPECT_FALSE(b);
    }
}

// A day carried into a month that lacks it cannot be set: the pickers'
// error box names the last date formed, the pickers keep what was set before
// it, and the period stays as it was.
TEST_F(PeriodTest, ADayTheMonthLacksIsRefusedWithTheDatesBox)
{
    NormalYear(2006);
    ChoosePreset(S, PeriodPreset::Quarter1); // 1 January to 31 March
    Pickers(QDate(2006, 4, 15), QDate(2006, 3, 31));
    // Mode 1 carries To's day, 31, into From's month, April, which has no 31st.
    const MaybeMessage april31 = SyncPeriodFromPickers(S, 1);
    ASSERT_TRUE(april31);
    EXPECT_EQ(april31->Kind, BoxKind::Error);
    EXPECT_EQ(april31->Text, "Error setting date 15.04.2006");
    EXPECT_EQ(S.OptionsPeriod.DateTimePickerFrom.Date, QDate(2006, 4, 15));
    EXPECT_EQ(S.OptionsPeriod.DateTimePickerTo.Date, QDate(2006, 3, 31));
    EXPECT_EQ(Period(), "1.1-31.3");
    EXPECT_TRUE(S.OptionsPeriod.CheckListBox1[2]);
    EXPECT_FALSE(S.OptionsPeriod.CheckListBox1[3]);

    // 29 February carried into a common year by the To picker: the From date
    // itself cannot be formed.
    YearChange(2007);
    ChoosePreset(S, PeriodPreset::Year);
    Pickers(QDate(2008, 2, 29), QDate(2007, 3, 10));
    const MaybeMessage february29 = SyncPeriodFromPickers(S, 2);
    ASSERT_TRUE(february29);
    EXPECT_EQ(february29->Text, "Error setting date 30.12.1899");
    EXPECT_EQ(S.OptionsPeriod.DateTimePickerFrom.Date, QDate(2008, 2, 29));
    EXPECT_EQ(S.OptionsPeriod.DateTimePickerTo.Date, QDate(2007, 3, 10));
    EXPECT_EQ(Period(), "1.1-31.12");
    // The refusal leaves the year and directory as the Year preset set them.
    EXPECT_EQ(S.ReportYear, 2007);
    EXPECT_EQ(S.ExchangeDir, "C:\\BOOKS\\");
}

TEST_F(PeriodTest, PickersMoveYearAndDatabaseTogether)
{
    // Moving the From picker into the second year takes the To date along and
    // switches the requests to the second year's database.
    YearChange(2007);
    ChoosePreset(S, PeriodPreset::Year);
    Pickers(QDate(2008, 2, 10), QDate(2007, 12, 31));
    EXPECT_FALSE(SyncPeriodFromPickers(S, 1));
    EXPECT_EQ(S.OptionsPeriod.DateTimePickerTo.Date, QDate(2008, 11, 30)); // the range's end
    EXPECT_EQ(S.ReportYear, 2008);
    EXPECT_EQ(S.ReportYearText, "2008");
    EXPECT_EQ(S.ExchangeDir, "C:\\BOOKS\\_NY_\\");
    EXPECT_TRUE(S.OptionsPeriod.CheckListBox2[1]);
    EXPECT_FALSE(S.OptionsPeriod.CheckListBox1[1]);

    // The To picker moved back into the first year takes the From date along.
    Pickers(QDate(2008, 2, 28), QDate(2007, 3, 10));
    EXPECT_FALSE(SyncPeriodFromPickers(S, 2));
    // From takes To's year and keeps its own day and month, so 28 February 2008 becomes 28
    // February 2007.
    EXPECT_EQ(S.OptionsPeriod.DateTimePickerFrom.Date, QDate(2007, 2, 28));
    EXPECT_EQ(Period(), "28.2-10.3");
    EXPECT_EQ(S.ReportYear, 2007);
    EXPECT_EQ(S.ReportYearText, "2007");
    EXPECT_EQ(S.ExchangeDir, "C:\\BOOKS\\");
    // February and March of the first year are marked, matching the period 28.2-10.3.
    EXPECT_TRUE(S.OptionsPeriod.CheckListBox1[1]);
    EXPECT_TRUE(S.OptionsPeriod.CheckListBox1[2]);
    for (bool b : S.OptionsPeriod.CheckListBox2)
        EXPECT_FALSE(b);

    // A date past the range is pulled back to the range's end.
    Pickers(QDate(2008, 12, 20), QDate(2008, 12, 25));
    EXPECT_FALSE(SyncPeriodFromPickers(S, 1));
    EXPECT_EQ(S.OptionsPeriod.DateTimePickerFrom.Date, QDate(2008, 11, 30));
    EXPECT_EQ(S.OptionsPeriod.DateTimePickerTo.Date, QDate(2008, 11, 30));
    EXPECT_EQ(S.ExchangeDir, "C:\\BOOKS\\_NY_\\");
}

TEST_F(PeriodTest, TodayFollowsTheYearOfTheDate)
{
    // During the year change "today" lies in the second year: its database.
    YearChange(2006);
    ChoosePreset(S, PeriodPreset::Year);
    // The date is passed in, so the test fixes today. The period becomes that single day.
    EXPECT_FALSE(TodayOptionsButtonClick(S, QDate(2007, 1, 15)));
    EXPECT_EQ(Period(), "15.1-15.1");
    EXPECT_EQ(S.ReportYear, 2007);
    EXPECT_EQ(S.ReportYearText, "2007");
    EXPECT_EQ(S.ExchangeDir, "C:\\BOOKS\\_NY_\\");

    // Normal operation in 2006 on a computer already in 2008: the date is
    // kept within the working year, and so is the reporting year.
    NormalYear(2006);
    EXPECT_FALSE(TodayOptionsButtonClick(S, QDate(2008, 3, 5)));
    EXPECT_EQ(S.OptionsPeriod.DateTimePickerFrom.Date, QDate(2006, 12, 31));
    EXPECT_EQ(S.ReportYear, 2006);
    EXPECT_EQ(S.ExchangeDir, "C:\\BOOKS\\");

    // Before any login there is no range and no database to follow.
    S.ResetLoginState();
    S.OptionsPeriod.Reset();
    // With no range, the date is taken as given and ReportYear follows it.
    EXPECT_FALSE(TodayOptionsButtonClick(S, QDate(2009, 6, 7)));
    EXPECT_EQ(S.ReportYear, 2009);
    EXPECT_EQ(Period(), "7.6-7.6");
}

TEST_F(PeriodTest, SetOptionsPeriodRefusesDatesOutsideTheRange)
{
    NormalYear(2006);
    // 30 April exists, so the call succeeds and returns no message.
    EXPECT_FALSE(SetOptionsPeriod(S, 1, 3, 2006, 30, 4, 2006));
    // 31 April does not exist. The box names the From date that was formed, 01.03.2006, and the To
    // picker keeps 30 April.
    const MaybeMessage april31 = SetOptionsPeriod(S, 1, 3, 2006, 31, 4, 2006);
    ASSERT_TRUE(april31);
    EXPECT_EQ(april31->Text, "Error setting date 01.03.2006");
    EXPECT_EQ(S.OptionsPeriod.DateTimePickerTo.Date, QDate(2006, 4, 30));

    // From, 1 May 2006, is valid and set, while To lies in 2007, outside the 2006 range. So the
    // box names To, and the To picker keeps its earlier value.
    const MaybeMessage outside = SetOptionsPeriod(S, 1, 5, 2006, 1, 1, 2007);
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->Kind, BoxKind::Error);
    EXPECT_EQ(outside->Text, "Error setting date 01.01.2007");
    EXPECT_EQ(S.OptionsPeriod.DateTimePickerFrom.Date, QDate(2006, 5, 1));
    EXPECT_EQ(S.OptionsPeriod.DateTimePickerTo.Date, QDate(2006, 4, 30));

    // Month 13 cannot form a From date, so the From picker keeps 1 May from the call before.
    const MaybeMessage unformed = SetOptionsPeriod(S, 1, 13, 2006, 1, 1, 2006);
    ASSERT_TRUE(unformed);
    EXPECT_EQ(unformed->Text, "Error setting date 30.12.1899");
    EXPECT_EQ(S.OptionsPeriod.DateTimePickerFrom.Date, QDate(2006, 5, 1));
}
