#include "settings/OptionsHeader.h"

#include "core/LoginState.h"
#include "core/Win1251.h"
#include "settings/ReportPeriod.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace qdm;

namespace {

class PeriodTest : public ::testing::Test {
protected:
    test::ScriptedDialogs dialogs;

    void SetUp() override
    {
        ResetLoginState();
        OptionsPeriod.Reset();
        CurrentHeaderRegimes = {};
    }
    void TearDown() override
    {
        ResetLoginState();
        OptionsPeriod.Reset();
    }

    // The state the login leaves: normal operation in Year, or the year change
    // from Year to Year + 1.
    static void NormalYear(int Year)
    {
        FirstYear = SecondYear = ReportYear = static_cast<std::uint16_t>(Year);
        ReportYearText = std::to_string(Year);
        BaseExchangeDir = NewYearExchangeDir = ExchangeDir = "C:\\BOOKS\\";
        OptionsPeriod.SetPickerRange(QDate(Year, 1, 1), QDate(Year, 12, 31));
    }
    static void YearChange(int Year)
    {
        FirstYear = static_cast<std::uint16_t>(Year);
        SecondYear = ReportYear = static_cast<std::uint16_t>(Year + 1);
        ReportYearText = std::to_string(Year + 1);
        BaseExchangeDir = "C:\\BOOKS\\";
        NewYearExchangeDir = ExchangeDir = "C:\\BOOKS\\_NY_\\";
        OptionsPeriod.SecondYearEnabled = true;
        OptionsPeriod.SetPickerRange(QDate(Year, 1, 1), QDate(Year + 1, 11, 30));
    }
    static void Pickers(const QDate &From, const QDate &To)
    {
        OptionsPeriod.DateTimePickerFrom.Date = From;
        OptionsPeriod.DateTimePickerTo.Date = To;
    }
    static std::string Period()
    {
        return std::to_string(PeriodFromDay) + "." + std::to_string(PeriodFromMonth) + "-" +
               std::to_string(PeriodToDay) + "." + std::to_string(PeriodToMonth);
    }
};

struct HeaderCase {
    bool commas, point, cache;
    int fromMonth, toMonth, fromDay, toDay;
    const char *header;
};

} // namespace

TEST(OptionsHeader, EncodesFlagsAndPeriod)
{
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
    ResetLoginState();
    CurrentHeaderRegimes = {true, false, true};
    PeriodFromMonth = 3, PeriodToMonth = 3, PeriodFromDay = 1, PeriodToDay = 31;
    RebuildOptionsHeader();
    EXPECT_EQ(OptionsHeader, "610C1C@@");
    CurrentHeaderRegimes = {};
    ResetLoginState();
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
        OptionsPeriod.CheckListBox2.fill(true);
        OptionsPeriod.PresetClick(c.preset);
        EXPECT_EQ(Period(), c.period);
        EXPECT_EQ(ReportYear, 2006);
        EXPECT_EQ(ReportYearText, "2006");
        EXPECT_EQ(ExchangeDir, "C:\\BOOKS\\");
        for (int m = 1; m <= 12; ++m)
            EXPECT_EQ(OptionsPeriod.CheckListBox1[m - 1],
                      m >= c.firstChecked && m <= c.lastChecked);
        for (bool b : OptionsPeriod.CheckListBox2)
            EXPECT_FALSE(b);
        EXPECT_EQ(OptionsPeriod.DateTimePickerFrom.Date, QDate(2006, c.firstChecked, 1));
        EXPECT_EQ(OptionsPeriod.DateTimePickerTo.Date.month(), c.lastChecked);
        EXPECT_EQ(OptionsPeriod.DateTimePickerTo.Date.year(), 2006);
    }
}

TEST_F(PeriodTest, NYButtonChoosesTheSecondYearAndItsDirectory)
{
    YearChange(2006);
    OptionsPeriod.PresetClick(PeriodPreset::Year);
    OptionsPeriod.NYButtonClick();
    EXPECT_EQ(Period(), "1.1-30.11");
    EXPECT_EQ(ReportYear, 2007);
    EXPECT_EQ(ReportYearText, "2007");
    EXPECT_EQ(ExchangeDir, "C:\\BOOKS\\_NY_\\");
    EXPECT_EQ(OptionsPeriod.DateTimePickerFrom.Date, QDate(2007, 1, 1));
    EXPECT_EQ(OptionsPeriod.DateTimePickerTo.Date, QDate(2007, 11, 30));
    for (bool b : OptionsPeriod.CheckListBox1)
        EXPECT_FALSE(b);
    for (bool b : OptionsPeriod.CheckListBox2)
        EXPECT_TRUE(b);
}

TEST_F(PeriodTest, MonthListsMakeOneMonthThePeriod)
{
    NormalYear(2004);
    OptionsPeriod.CheckListBox1ClickCheck(1);
    EXPECT_EQ(Period(), "1.2-29.2");
    EXPECT_EQ(OptionsPeriod.DateTimePickerTo.Date, QDate(2004, 2, 29));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(OptionsPeriod.CheckListBox1[i], i == 1);

    NormalYear(2005);
    OptionsPeriod.CheckListBox1ClickCheck(1);
    EXPECT_EQ(Period(), "1.2-28.2");

    // The second list: the month of the second year, in its database.
    YearChange(2004);
    OptionsPeriod.PresetClick(PeriodPreset::Year);
    OptionsPeriod.CheckListBox2ClickCheck(1);
    EXPECT_EQ(Period(), "1.2-28.2");
    EXPECT_EQ(ReportYear, 2005);
    EXPECT_EQ(ExchangeDir, "C:\\BOOKS\\_NY_\\");
    for (bool b : OptionsPeriod.CheckListBox1)
        EXPECT_FALSE(b);
    EXPECT_TRUE(OptionsPeriod.CheckListBox2[1]);

    // And back to the first year.
    OptionsPeriod.CheckListBox1ClickCheck(3);
    EXPECT_EQ(Period(), "1.4-30.4");
    EXPECT_EQ(ReportYear, 2004);
    EXPECT_EQ(ExchangeDir, "C:\\BOOKS\\");
    for (bool b : OptionsPeriod.CheckListBox2)
        EXPECT_FALSE(b);
}

TEST_F(PeriodTest, PeriodBarsAndPageColour)
{
    NormalYear(2006);
    ShowPeriodBars(3, 5, 2006);
    EXPECT_EQ(OptionsPeriod.ReportRangeCaption, "____________ - __|||_______");
    EXPECT_EQ(PeriodColor, SecondYearColor);
    ShowPeriodBars(1, 12, 2006); // the preset "Год" in normal operation
    EXPECT_EQ(OptionsPeriod.ReportRangeCaption, "____________ - |||||||||||_");

    YearChange(2006);
    std::string shown;
    OptionsPeriod.OnReportRange = [&](const std::string &c) { shown = c; };
    ShowPeriodBars(2, 3, 2006);
    EXPECT_EQ(shown, "_||_________ - ____________");
    EXPECT_EQ(shown.size(), 27u);
    EXPECT_EQ(PeriodColor, FirstYearColor);
    ShowPeriodBars(5, 4, 2007); // an empty range marks nothing
    EXPECT_EQ(shown, "____________ - ____________");
    EXPECT_EQ(PeriodColor, SecondYearColor);
    OptionsPeriod.OnReportRange = nullptr;
}

TEST_F(PeriodTest, PickersKeepTheDatesInOrder)
{
    struct Case {
        int mode;
        QDate from, to;
        QDate wantFrom, wantTo;
        const char *why;
    };
    const Case cases[] = {
        {1, {2006, 5, 10}, {2006, 3, 20}, {2006, 5, 10}, {2006, 5, 20}, "To month follows From"},
        {1, {2006, 3, 25}, {2006, 3, 20}, {2006, 3, 25}, {2006, 3, 25}, "To day follows From"},
        {2, {2006, 5, 10}, {2006, 3, 20}, {2006, 3, 10}, {2006, 3, 20}, "From month follows To"},
        {2, {2006, 3, 25}, {2006, 3, 20}, {2006, 3, 20}, {2006, 3, 20}, "From day follows To"},
        {1, {2006, 2, 1}, {2006, 7, 3}, {2006, 2, 1}, {2006, 7, 3}, "in order: unchanged"},
        {1, {2006, 4, 15}, {2006, 3, 31}, {2006, 4, 15}, {2006, 4, 30}, "31 April is 30 April"},
        {2, {2006, 3, 31}, {2006, 2, 10}, {2006, 2, 10}, {2006, 2, 10}, "31 February clamped"},
        {1, {2006, 12, 31}, {2006, 1, 5}, {2006, 12, 31}, {2006, 12, 31}, "last day of the year"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        NormalYear(2006);
        Pickers(c.from, c.to);
        OptionsPeriod.SyncPeriodFromPickers(c.mode);
        EXPECT_EQ(OptionsPeriod.DateTimePickerFrom.Date, c.wantFrom);
        EXPECT_EQ(OptionsPeriod.DateTimePickerTo.Date, c.wantTo);
        EXPECT_EQ(PeriodFromDay, c.wantFrom.day());
        EXPECT_EQ(PeriodFromMonth, c.wantFrom.month());
        EXPECT_EQ(PeriodToDay, c.wantTo.day());
        EXPECT_EQ(PeriodToMonth, c.wantTo.month());
        // Normal operation: the marks go to the (disabled) second list.
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(OptionsPeriod.CheckListBox2[i],
                      i + 1 >= c.wantFrom.month() && i + 1 <= c.wantTo.month());
        for (bool b : OptionsPeriod.CheckListBox1)
            EXPECT_FALSE(b);
    }
}

TEST_F(PeriodTest, PickersMoveYearAndDatabaseTogether)
{
    // Moving the From picker into the second year takes the To date along and
    // switches the requests to the second year's database.
    YearChange(2007);
    OptionsPeriod.PresetClick(PeriodPreset::Year);
    Pickers(QDate(2008, 2, 10), QDate(2007, 12, 31));
    OptionsPeriod.SyncPeriodFromPickers(1);
    EXPECT_EQ(OptionsPeriod.DateTimePickerTo.Date, QDate(2008, 11, 30)); // the range's end
    EXPECT_EQ(ReportYear, 2008);
    EXPECT_EQ(ReportYearText, "2008");
    EXPECT_EQ(ExchangeDir, "C:\\BOOKS\\_NY_\\");
    EXPECT_TRUE(OptionsPeriod.CheckListBox2[1]);
    EXPECT_FALSE(OptionsPeriod.CheckListBox1[1]);

    // 29 February 2008 carried into 2007 by the To picker: 28 February.
    Pickers(QDate(2008, 2, 29), QDate(2007, 3, 10));
    OptionsPeriod.SyncPeriodFromPickers(2);
    EXPECT_EQ(OptionsPeriod.DateTimePickerFrom.Date, QDate(2007, 2, 28));
    EXPECT_EQ(Period(), "28.2-10.3");
    EXPECT_EQ(ReportYear, 2007);
    EXPECT_EQ(ReportYearText, "2007");
    EXPECT_EQ(ExchangeDir, "C:\\BOOKS\\");
    EXPECT_TRUE(OptionsPeriod.CheckListBox1[1]);
    EXPECT_TRUE(OptionsPeriod.CheckListBox1[2]);
    for (bool b : OptionsPeriod.CheckListBox2)
        EXPECT_FALSE(b);

    // A date past the range is pulled back to the range's end.
    Pickers(QDate(2008, 12, 20), QDate(2008, 12, 25));
    OptionsPeriod.SyncPeriodFromPickers(1);
    EXPECT_EQ(OptionsPeriod.DateTimePickerFrom.Date, QDate(2008, 11, 30));
    EXPECT_EQ(OptionsPeriod.DateTimePickerTo.Date, QDate(2008, 11, 30));
    EXPECT_EQ(ExchangeDir, "C:\\BOOKS\\_NY_\\");
}

TEST_F(PeriodTest, TodayFollowsTheYearOfTheDate)
{
    // During the year change "today" lies in the second year: its database.
    YearChange(2006);
    OptionsPeriod.PresetClick(PeriodPreset::Year);
    OptionsPeriod.TodayOptionsButtonClick(QDate(2007, 1, 15));
    EXPECT_EQ(Period(), "15.1-15.1");
    EXPECT_EQ(ReportYear, 2007);
    EXPECT_EQ(ReportYearText, "2007");
    EXPECT_EQ(ExchangeDir, "C:\\BOOKS\\_NY_\\");

    // Normal operation in 2006 on a computer already in 2008: the date is
    // kept within the working year, and so is the reporting year.
    NormalYear(2006);
    OptionsPeriod.TodayOptionsButtonClick(QDate(2008, 3, 5));
    EXPECT_EQ(OptionsPeriod.DateTimePickerFrom.Date, QDate(2006, 12, 31));
    EXPECT_EQ(ReportYear, 2006);
    EXPECT_EQ(ExchangeDir, "C:\\BOOKS\\");

    // Before any login there is no range and no database to follow.
    ResetLoginState();
    OptionsPeriod.Reset();
    OptionsPeriod.TodayOptionsButtonClick(QDate(2009, 6, 7));
    EXPECT_EQ(ReportYear, 2009);
    EXPECT_EQ(Period(), "7.6-7.6");
}

TEST_F(PeriodTest, SetOptionsPeriodRefusesDatesOutsideTheRange)
{
    NormalYear(2006);
    EXPECT_TRUE(SetOptionsPeriod(1, 3, 2006, 31, 4, 2006));
    EXPECT_EQ(OptionsPeriod.DateTimePickerTo.Date, QDate(2006, 4, 30)); // clamped, no box
    EXPECT_TRUE(dialogs.shown().empty());

    EXPECT_FALSE(SetOptionsPeriod(1, 5, 2006, 1, 1, 2007));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Error);
    EXPECT_EQ(dialogs.shown()[0].text, "Error setting date 01.01.2007");
    EXPECT_EQ(OptionsPeriod.DateTimePickerFrom.Date, QDate(2006, 5, 1));
    EXPECT_EQ(OptionsPeriod.DateTimePickerTo.Date, QDate(2006, 4, 30));

    EXPECT_FALSE(SetOptionsPeriod(1, 13, 2006, 1, 1, 2006));
    EXPECT_EQ(dialogs.shown().back().text, "Error setting date 30.12.1899");
    EXPECT_EQ(OptionsPeriod.DateTimePickerFrom.Date, QDate(2006, 5, 1));
}
