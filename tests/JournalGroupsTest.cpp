#include "journal/JournalGroups.h"

#include "core/Win1251.h"
#include "journal/JournalColumnLayout.h"
#include "platform/ProfileFile.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <map>

using namespace qdm;

namespace {

// Rows from marks, one character a row: "{" and "}" brace rows, any other
// letter an operation; a row's key is "K" + its index, its line "L" + index.
JournalRows RowsOf(const std::string &marks)
{
    JournalRows rows;
    for (size_t i = 0; i < marks.size(); ++i) {
        const std::string mark(1, marks[i]), key = "K" + std::to_string(i);
        JournalRow::Cells cells;
        cells.Operation = mark;
        cells.Key = key;
        rows.Add("L" + std::to_string(i), cells);
    }
    return rows;
}

} // namespace

TEST(FindOperationBlock, FindsTheGroupAroundTheCurrentRow)
{
    struct Case {
        const char *rows;
        int current;
        JournalBlock block;
    };
    const Case cases[] = {
        {"a{bc}d", 2, {2, 3}},                        // a member
        {"a{bc}d", 3, {2, 3}}, {"a{bc}d", 1, {2, 3}}, // the opening row collects its members
        {"a{bc}d", 4, {4, 4}},                        // the closing row is alone
        {"a{bc}d", 0, {0, 0}},                        // before the group
        {"a{bc}d", 5, {5, 5}},                        // after it
        {"{ab", 1, {1, 1}},                           // never closed
        {"{}", 0, {0, 0}},                            // no members
        {"abc", 1, {1, 1}},    {"abc", -1, {-1, -1}}, {"abc", 3, {-1, -1}},
    };
    for (const Case &c : cases) {
        const JournalBlock b = FindOperationBlock(RowsOf(c.rows), c.current);
        EXPECT_EQ(b.First, c.block.First) << c.rows << " at " << c.current;
        EXPECT_EQ(b.Last, c.block.Last) << c.rows << " at " << c.current;
    }
}

// A group that is not closed before the next one opens ends at that "{":
// the current row stays alone instead of taking the next group's "{" row
// and members in.
TEST(FindOperationBlockMended, TheDownwardSearchStopsAtTheNextGroup)
{
    const JournalRows rows = RowsOf("{ab{cd}");
    const JournalBlock b = FindOperationBlock(rows, 1);
    EXPECT_EQ(b.First, 1);
    EXPECT_EQ(b.Last, 1);
    // The next group itself is found whole.
    EXPECT_EQ(FindOperationBlock(rows, 4).First, 4);
    EXPECT_EQ(FindOperationBlock(rows, 4).Last, 5);
}

TEST(CollectJournalLines, TakesTheRowTheGroupOrTheWholeJournal)
{
    const JournalRows rows = RowsOf("a{bc}d");
    using Lines = std::vector<std::string>;
    EXPECT_EQ(CollectJournalLines(rows, 2, {}), (Lines{"L2", "L3"}));
    EXPECT_EQ(CollectJournalLines(rows, 4, {}), (Lines{"L4"}));
    EXPECT_EQ(CollectJournalLines(rows, 2, {true, false}), (Lines{"L2"}));
    EXPECT_EQ(CollectJournalLines(rows, 2, {false, true}),
              (Lines{"L0", "L1", "L2", "L3", "L4", "L5"}));
    // "Одна операция" wins over "Сбор группы".
    EXPECT_EQ(CollectJournalLines(rows, 2, {true, true}), (Lines{"L2"}));
    EXPECT_TRUE(CollectJournalLines(rows, -1, {false, true}).empty());
    EXPECT_TRUE(CollectJournalLines(JournalRows{}, 0, {}).empty());
}

TEST(FindRowByStamp, FindsTheFirstRowWithExactlyThatKey)
{
    JournalRows rows = RowsOf("abc");
    JournalRow::Cells again;
    again.Key = "K1";
    rows.Add("", again);
    EXPECT_EQ(FindRowByStamp(rows, "K1"), 1);
    EXPECT_EQ(FindRowByStamp(rows, "K9"), -1);
    EXPECT_EQ(FindRowByStamp(rows, "K"), -1);
    EXPECT_EQ(FindRowByStamp(rows, "K1 "), -1);
}

TEST(AutotrackIndex, ClampsTheNotedRowToTheJournal)
{
    EXPECT_EQ(AutotrackIndex(RowsOf("abc"), 1), 0);
    EXPECT_EQ(AutotrackIndex(RowsOf("abc"), 3), 2);
    EXPECT_EQ(AutotrackIndex(RowsOf("abc"), 40), 2);
    EXPECT_EQ(AutotrackIndex(RowsOf("abc"), 0), 0);
    EXPECT_EQ(AutotrackIndex(JournalRows{}, 1), -1);
}

TEST(JournalColumnLayout, EachLookSetsItsColumnsFromTheSettingsOrTheirSamples)
{
    test::TempDir dir;
    ProfileFile ini((dir.path() / "qdm.ini").string());
    const TextMeasure measure = [](const std::string &s) { return static_cast<int>(s.size()) * 7; };

    const JournalColumnWidths t = JournalViewWidths(JournalLook::Traditional, 800, ini, measure);
    const int traditional[] = {21, 18, 35, 84, 800 - 158, 0, 0, 0, 0, 0};
    for (int c = 0; c < kJournalShownColumns; ++c)
        EXPECT_EQ(t[static_cast<size_t>(c)], traditional[c]) << "column " << c;

    JournalColumnWidths g = JournalViewWidths(JournalLook::Table, 800, ini, measure);
    EXPECT_EQ(g[kJournalBlock], 0);
    EXPECT_EQ(g[kJournalOperator], 84);
    EXPECT_EQ(g[kJournalTimeStamp], 84);
    EXPECT_EQ(g[kJournalKey], 70);
    EXPECT_EQ(g[kJournalText], (800 - 396) * 3 / 4);
    EXPECT_EQ(g[kJournalComment], (800 - 396) / 4);

    ASSERT_TRUE(ini.WriteInteger("TableView", "jcStamp1", 100));
    ASSERT_TRUE(ini.WriteInteger("TableView", "jcText", 250));
    ASSERT_TRUE(ini.WriteInteger("TraditionalView", "jcAdjust", 25));
    g = JournalViewWidths(JournalLook::Table, 800, ini, measure);
    EXPECT_EQ(g[kJournalOperator], 100);
    EXPECT_EQ(g[kJournalText], 250);
    EXPECT_EQ(g[kJournalPosition], 18);
    EXPECT_EQ(JournalViewWidths(JournalLook::Traditional, 800, ini, measure)[kJournalPosition], 25);
}

// The table look shares the rest of an 800-pixel grid three to one between
// the operation and the comment; a stored comment width wins.
TEST(JournalColumnLayout, TheTableLookSharesTheRestBetweenTextAndComment)
{
    test::TempDir dir;
    ProfileFile ini((dir.path() / "qdm.ini").string());
    const std::map<std::string, int> samples = {{"000", 20},          {"00.00", 40},
                                                {" 0000000000 ", 80}, {" SUPERVISOR ", 80},
                                                {" 9999999999 ", 80}, {" AAAA-999 ", 60}};
    const TextMeasure measure = [&](const std::string &s) { return samples.at(s); };
    JournalColumnWidths g = JournalViewWidths(JournalLook::Table, 800, ini, measure);
    EXPECT_EQ(g[kJournalText], 316); // rest 422
    EXPECT_EQ(g[kJournalComment], 105);
    ASSERT_TRUE(ini.WriteInteger("TableView", "jcComment", 140));
    g = JournalViewWidths(JournalLook::Table, 800, ini, measure);
    EXPECT_EQ(g[kJournalComment], 140);
    EXPECT_EQ(g[kJournalText], 316);
}

TEST(JournalColumnLayout, TheTextColumnTakesTheSpareWidth)
{
    const std::array<int, kJournalShownColumns> widths = {0, 18, 35, 84, 500, 0, 60, 70, 80, 90};
    EXPECT_EQ(FittedTextColumnWidth(JournalLook::Traditional, 800, widths), 800 - 137 - 30);
    EXPECT_EQ(FittedTextColumnWidth(JournalLook::Table, 800, widths), 800 - 437 - 30);
    // A grid narrower than its other columns still shows some of the text.
    EXPECT_EQ(FittedTextColumnWidth(JournalLook::Table, 100, widths), kMinTextColumnWidth);
}
