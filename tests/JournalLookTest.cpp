// The journal's look: its record in "qdm.ini" and the column widths of each
// look.
#include "settings/JournalLook.h"

#include "core/ExeDir.h"
#include "platform/ProfileFile.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <map>

using namespace qdm;

namespace {

// The sample widths of the example: 20, 40, 80 for the operation, date and
// sum; 80, 80, 60 for the three stamps.
int Width(const std::string &sample)
{
    // The map's at() throws on any sample it does not list, so a test fails at once if the width
    // functions measure a text the example does not expect.
    static const std::map<std::string, int> widths = {{"000", 20},          {"00.00", 40},
                                                      {" 0000000000 ", 80}, {" SUPERVISOR ", 80},
                                                      {" 9999999999 ", 80}, {" AAAA-999 ", 60}};
    return widths.at(sample);
}

} // namespace

TEST(JournalLook, TableWidthsShareTheRestThreeToOne)
{
    test::TempHome home;
    const JournalColumnWidths w = TableColumnWidths(800, Width);
    // The position column is 18 with no sample; 800 minus 20+18+40+80+80+80+60 = 378 leaves 422,
    // of which 422*3/4 = 316 goes to the text and 422/4 = 105 to the comment, both rounded down;
    // the traditional block column is 0.
    EXPECT_EQ(w.Widths, (std::vector<int>{20, 18, 40, 80, 0, 316, 105, 80, 80, 60}));
    EXPECT_EQ(w.GridLineWidth, 1);
}

TEST(JournalLook, TraditionalWidthsGiveTheRestToTheText)
{
    test::TempHome home;
    const JournalColumnWidths w = TraditionalColumnWidths(800, Width);
    // The text block takes 800 - 20 - 18 - 40 - 80 = 642, and the five table-only columns are 0.
    EXPECT_EQ(w.Widths, (std::vector<int>{20, 18, 40, 80, 642, 0, 0, 0, 0, 0}));
    EXPECT_EQ(w.GridLineWidth, 0);
}

TEST(JournalLook, WidthsOfTheSectionsWinAndTheChoiceIsWritten)
{
    test::TempHome home;
    home.writeFile("qdm.ini", "[TableView]\r\njcOper=30\r\njcComment=7\r\n[TraditionalView]\r\n"
                              "jcTraditional=500\r\n");
    const JournalColumnWidths table = TableColumnWidths(800, Width);
    EXPECT_EQ(table.Widths[0], 30);
    // The rest is computed with the stored operation width 30, while the stored comment width 7
    // leaves the text width unchanged.
    EXPECT_EQ(table.Widths[5], (800 - 30 - 18 - 40 - 80 - 80 - 80 - 60) * 3 / 4);
    EXPECT_EQ(table.Widths[6], 7);
    EXPECT_EQ(TraditionalColumnWidths(800, Width).Widths[4], 500);

    ASSERT_TRUE(SaveJournalView(false, true));
    const TIniFile ini(QdmIniPath());
    // The defaults given to ReadBool are the opposite of the expected values, so a key that was
    // not written fails the check.
    EXPECT_FALSE(ini.ReadBool("Journal View", "Traditional", true));
    EXPECT_TRUE(ini.ReadBool("Journal View", "Table", false));
}
