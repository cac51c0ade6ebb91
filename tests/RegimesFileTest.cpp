// The regimes of the options window in the per-user file: what "Close"
// writes and what the login reads back.
#include "settings/RegimesFile.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "platform/ProfileFile.h"
#include "settings/SettingsKeys.h"
#include "support/TempHome.h"

#include <climits>
#include <gtest/gtest.h>

using namespace qdm;

namespace {

// Each test gets its own temporary home and a fresh Session. Path() names the per-user file in
// that home. Value() reads one key of the regimes section back, and "<missing>" marks an absent
// key so it cannot pass for an empty value.
class RegimesFileTest : public ::testing::Test {
protected:
    std::string Path() const { return home.dir() + "ANNA.ini"; }
    std::string Value(const char *key) const
    {
        return ProfileFile(Path()).ReadString(keys::RegimesSection, key, "<missing>");
    }
    test::TempHome home;
    Session S;
};

// Gives the position of a regime by its key, in RegimeKey order, or -1 when no key matches; used
// to pick a radio button by name.
int IndexOf(const std::string &key)
{
    for (int i = 0; i < RegimeCount(); ++i)
        if (key == RegimeKey(i))
            return i;
    return -1;
}

} // namespace

TEST_F(RegimesFileTest, DefaultRegimesAreWrittenUnderTheirKeysWithThePath)
{
    S.Regimes.ClientFormsEdit = Utf8ToWin("/формы/клиент");
    ASSERT_TRUE(SaveRegimes(S, Path()));
    const std::vector<std::string> names = ProfileFile(Path()).ReadSection(keys::RegimesSection);
    // One entry per regime key, 21 in all, in the same order as RegimeKey, which the loop below
    // checks.
    ASSERT_EQ(names.size(), 21u);
    for (int i = 0; i < RegimeCount(); ++i)
        EXPECT_EQ(names[static_cast<std::size_t>(i)], RegimeKey(i)); // in the tab's order
    EXPECT_EQ(Value("SumsWithPoint"), "1");
    EXPECT_EQ(Value("AutoRefreshNo"), "1");
    EXPECT_EQ(Value("TimeoutValue"), "5");
    EXPECT_EQ(Value("LabeledEditAutoCloseForm"), "15");
    EXPECT_EQ(Value("LabeledEditMinOpenForms"), "20");
    // Saving also writes the client forms directory under the Path section and copies it into
    // S.ClientFormsDir.
    EXPECT_EQ(ProfileFile(Path()).ReadString("Path", "ClientFormsDir", ""),
              Utf8ToWin("/формы/клиент"));
    EXPECT_EQ(S.ClientFormsDir, Utf8ToWin("/формы/клиент"));
    EXPECT_FALSE(SaveRegimes(S, "")); // no user file: nothing written, and said so
}

// Every regime changed away from its default comes back in a new session.
TEST_F(RegimesFileTest, EveryRegimeComesBackAtTheNextLogin)
{
    // Every switch that is not a radio button is flipped, and every text regime gets a value
    // unique to its index ("v0", "v1", ...), so a key that is lost or swapped on the way shows as
    // a mismatch. Radio buttons are left alone because toggling each one would break the rule that
    // only one of a group is on.
    for (int i = 0; i < RegimeCount(); ++i) {
        if (bool *on = RegimeSwitch(S, i); on && RegimeKindOf(i) != RegimeKind::RadioButton)
            *on = !*on;
        else if (std::string *text = RegimeText(S, i))
            *text = "v" + std::to_string(i);
    }
    // One auto-refresh radio button is then chosen by name, which moves the group off its default
    // AutoRefreshNo.
    CheckRegimeRadio(S, IndexOf("AutoRefreshAll"));
    ASSERT_TRUE(SaveRegimes(S, Path()));
    // A new Session stands for the next login, so nothing carries over except what is in the file.
    Session fresh;
    LoadRegimes(fresh, Path());
    for (int i = 0; i < RegimeCount(); ++i)
        EXPECT_EQ(RegimeValueText(fresh, i), RegimeValueText(S, i)) << RegimeKey(i);
    EXPECT_FALSE(fresh.Regimes.AutoRefreshNo);
    EXPECT_TRUE(fresh.Regimes.AutoRefreshAll);
}

TEST_F(RegimesFileTest, MissingKeysKeepTheControlsAndThePlainEditReadsCgi)
{
    // Only two keys are present, with CRLF line ends, so every other regime must keep the value
    // the session held before the load.
    home.writeFile("ANNA.ini", "[Regimes]\r\nUseServerCache=1\r\nAutoRefreshActiveForm=1\r\n");
    S.Regimes.TimeoutValue = "9";
    S.Regimes.ListProgramsForSidePanel = "word";
    S.CurrentHeaderRegimes.SumsWithCommas = true;
    LoadRegimes(S, Path());
    EXPECT_TRUE(S.CurrentHeaderRegimes.UseServerCache);
    EXPECT_TRUE(S.CurrentHeaderRegimes.SumsWithCommas); // missing: as it was
    EXPECT_EQ(S.Regimes.TimeoutValue, "9");             // a labelled edit keeps its text
    // ListProgramsForSidePanel is missing from the file too, yet it reads as "cgi" rather than
    // keeping "word".
    EXPECT_EQ(S.Regimes.ListProgramsForSidePanel, "cgi");
    // A radio button read as on switches the others of its group off.
    EXPECT_TRUE(S.Regimes.AutoRefreshActiveForm);
    EXPECT_FALSE(S.Regimes.AutoRefreshNo);
    EXPECT_FALSE(S.Regimes.AutoRefreshAll);
}

TEST_F(RegimesFileTest, NoUserFileChangesNothing)
{
    S.Regimes.ListProgramsForSidePanel = "word";
    // An empty path means there is no user file, and the load returns without touching the
    // session.
    LoadRegimes(S, "");
    EXPECT_EQ(S.Regimes.ListProgramsForSidePanel, "word");
}

TEST(RegimesTimeOut, IntervalInMillisecondsFromTheMinutes)
{
    struct Case {
        const char *text;
        int ms;
    };
    // The interval is minutes times 60000, so "5" gives 300000 and "60" gives 3600000. Spaces
    // around the number are allowed. Unparsable text, empty text and negative minutes all give 0.
    // A product too large for int is clamped to INT_MAX instead of wrapping.
    for (const Case c :
         {Case{"5", 300000}, Case{" 7 ", 420000}, Case{"0", 0}, Case{"abc", 0}, Case{"", 0},
          Case{"-3", 0}, Case{"60", 3600000}, Case{"99999999", INT_MAX}}) {
        Session S;
        S.Regimes.TimeoutValue = c.text;
        EXPECT_EQ(TimeOutIntervalMs(S), c.ms) << c.text;
    }
}
