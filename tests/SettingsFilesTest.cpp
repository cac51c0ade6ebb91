/*
 * Tests the program's settings files inside a temporary home directory: form fonts and window
 * positions kept in qdm.ini, per-user ini files, the timed debug log, reading text files, creating
 * directories and finding the home itself. Each fixture test gets a fresh TempHome and Session.
 * Ini replaces qdm.ini before the function under test reads it, so looped cases rewrite the file
 * each time. Expectations compare whole file contents, so key order and CRLF line ends written by
 * the save functions are part of what is checked.
 */
#include "core/DebugLog.h"
#include "core/ExeDir.h"
#include "core/LocalFiles.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "settings/FormFonts.h"
#include "settings/UserSettingsFile.h"
#include "settings/WindowPositions.h"
#include "support/TempHome.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sys/stat.h>

using namespace qdm;
namespace fs = std::filesystem;

namespace {

// Members are built in declaration order, so home already exists and ExeDir points at it (as the
// ExeDir test shows) before the Session is made.
class SettingsFilesTest : public ::testing::Test {
protected:
    test::TempHome home;
    Session S;
    // Replaces the whole of qdm.ini, the file QdmIniPath names, so no section from an earlier case
    // survives.
    void Ini(const std::string &text) { home.writeFile("qdm.ini", text); }
};

} // namespace

// Without qdm.ini every field is replaced: the Bold set beforehand is gone because the result must
// equal a default FontInfo with only name, size and pitch set, and width comes back as the
// session's current screen width.
TEST_F(SettingsFilesTest, DefaultFontWithoutSettingsFile)
{
    FontInfo f;
    f.Bold = true;
    int width = 0;
    S.CurrentScreenWidth = 1280;
    LoadDefaultFont(S, f, width);
    FontInfo want;
    want.Name = "Courier";
    want.Size = 10;
    want.Pitch = FontInfo::PitchFixed;
    EXPECT_EQ(f, want);
    EXPECT_EQ(width, 1280);
}

// The saved size is scaled by screen / savedWidth, rounded half to even, and raised to a minimum
// of 8. For example 10 × 1024 / 800 = 12.8 gives 13, and 10 × 400 / 800 = 5 is raised to 8. A
// saved width that is zero, negative or equal to the screen leaves the size unscaled, yet the
// minimum still applies: size 6 becomes 8.
TEST_F(SettingsFilesTest, FormFontIsScaledToTheCurrentScreen)
{
    struct Case {
        int size, savedWidth, screen, want;
    } cases[] = {
        {10, 800, 1024, 13},                     // 12.8
        {10, 800, 400, 8},                       // 5, raised to the minimum
        {10, 1000, 1250, 12},                    // 12.5: half to even
        {10, 1000, 1350, 14},                    // 13.5: half to even
        {10, 1024, 1024, 10}, {10, 0, 1024, 10}, // no width to scale from
        {10, -640, 1024, 10}, {6, 0, 1024, 8},
    };
    for (const auto &c : cases) {
        // The section is written as BALANS while the form is asked for as balans, so section names
        // match whatever their case.
        Ini("[BALANS]\r\nFontName=Arial\r\nFontSize=" + std::to_string(c.size) +
            "\r\nScreenWidth=" + std::to_string(c.savedWidth) + "\r\n");
        S.CurrentScreenWidth = c.screen;
        FontInfo f;
        LoadFormFont(S, "balans", f);
        EXPECT_EQ(f.Name, "Arial");
        EXPECT_EQ(f.Size, c.want) << c.size << " at " << c.savedWidth << " on " << c.screen;
    }
}

// The form has no section, so FormDefault supplies everything. Its size 20 saved at width 2048,
// shown on the fresh session's 1024 screen, gives 10. Pitch code 2 reads as variable, and style
// code 3 as bold plus italic.
TEST_F(SettingsFilesTest, FormFontFallsBackOnFormDefault)
{
    Ini("[FormDefault]\r\nFontName=Lucida\r\nFontSize=20\r\nFontPitch=2\r\nFontStyle=3\r\n"
        "ScreenWidth=2048\r\n"
        "[ODD]\r\nFontStyle=7\r\nFontPitch=9\r\n"
        "[FormDefault2]\r\n");
    FontInfo f;
    LoadFormFont(S, "NOSUCH", f);
    EXPECT_EQ(f.Name, "Lucida");
    EXPECT_EQ(f.Size, 10); // 20 at 2048 on 1024
    EXPECT_EQ(f.Pitch, FontInfo::PitchVariable);
    EXPECT_TRUE(f.Bold && f.Italic);

    // Codes outside the lists leave the font's pitch and style as they were.
    FontInfo g;
    g.Underline = true;
    g.Pitch = FontInfo::PitchFixed;
    LoadFormFont(S, "ODD", g);
    EXPECT_TRUE(g.Underline);
    EXPECT_FALSE(g.Bold);
    EXPECT_EQ(g.Pitch, FontInfo::PitchFixed);

    // Section '' keeps name and size (scaled by the default width).
    FontInfo h;
    h.Name = "Mine";
    h.Size = 16;
    // With an empty form name the given name and size are kept. The size 16 is still scaled, by
    // FormDefault's width 2048 to the 1024 screen, which gives 8.
    LoadFormFont(S, "", h);
    EXPECT_EQ(h.Name, "Mine");
    EXPECT_EQ(h.Size, 8);
    EXPECT_EQ(h.Pitch, FontInfo::PitchVariable);
}

// Only one style code is written. Bold and italic together give 3 whatever else is set. Bold alone
// gives 1 and italic alone gives 2, even with underline or strikeout. Underline alone gives 4 and
// underline with strikeout gives 5. Pitch is written as 2 for variable, the same code LoadFormFont
// reads back.
TEST_F(SettingsFilesTest, SaveFormFontWritesOneStyleCode)
{
    struct Case {
        bool bold, italic, underline, strike;
        int code;
    } cases[] = {
        {false, false, false, false, 0}, {true, false, false, false, 1},
        {false, true, false, false, 2},  {true, true, true, true, 3},
        {false, false, true, false, 4},  {false, false, true, true, 5},
        {true, false, true, false, 1},   {false, true, false, true, 2},
    };
    for (const auto &c : cases) {
        // Removing the file before each case lets the comparison see only the section this case
        // wrote.
        fs::remove(home.path() / "qdm.ini");
        FontInfo f{"Courier New", 11,      FontInfo::PitchVariable, c.bold, c.italic,
                   c.underline,   c.strike};
        ASSERT_TRUE(SaveFormFont("JOP~FONT", f, 1280));
        EXPECT_EQ(home.readFile("qdm.ini"), "[JOP~FONT]\r\nFontName=Courier New\r\nFontSize=11\r\n"
                                            "FontPitch=2\r\nFontStyle=" +
                                                std::to_string(c.code) +
                                                "\r\nScreenWidth=1280\r\n");
    }
    // A form name that would break the file is refused.
    fs::remove(home.path() / "qdm.ini");
    // A name holding a bracket and CRLF would start a new section in the file. It is refused
    // before anything is written, so no file appears.
    EXPECT_FALSE(SaveFormFont("EVIL]\r\n[FormDefault", FontInfo{"X", 1}, 1024));
    EXPECT_FALSE(fs::exists(home.path() / "qdm.ini"));
}

// Missing keys fall back to 0, 0, 800 × 600. A size is trimmed to the room left from its position
// to the desktop's far edge. On the offset desktop, 1920 + 1920 − 3500 = 340. When less than the
// 200 × 150 minimum remains, the window takes the minimum and moves back. For the sliver case:
// left 1920 − 200 = 1720 and top 1080 − 150 = 930. A position off the desktop resets to its
// origin. A desktop smaller than the minimum caps it.
TEST_F(SettingsFilesTest, RestoreFormPositionKeepsTheWindowOnTheDesktop)
{
    struct Case {
        const char *what;
        std::string saved; // '' = no section
        WindowRect desktop, want;
    } cases[] = {
        {"defaults", "", {0, 0, 1920, 1080}, {0, 0, 800, 600}},
        {"fits",
         "Left=100\r\nTop=50\r\nWidth=1000\r\nHeight=700\r\n",
         {0, 0, 1920, 1080},
         {100, 50, 1000, 700}},
        {"beyond the right", "Left=3000\r\nWidth=2500\r\n", {0, 0, 1920, 1080}, {0, 0, 1920, 600}},
        {"above the top", "Top=-50\r\nHeight=5000\r\n", {0, 0, 1920, 1080}, {0, 0, 800, 1080}},
        {"sliver at the edge",
         "Left=1900\r\nTop=1070\r\n",
         {0, 0, 1920, 1080},
         {1720, 930, 200, 150}},
        {"negative size", "Width=-5\r\nHeight=0\r\n", {0, 0, 1920, 1080}, {0, 0, 200, 150}},
        {"desktop smaller than the minimum", "", {0, 0, 150, 100}, {0, 0, 150, 100}},
        {"second monitor only",
         "Left=3000\r\nTop=100\r\nWidth=800\r\n",
         {1920, 0, 1920, 1080},
         {3000, 100, 800, 600}},
        {"monitor left of the primary",
         "Left=-1500\r\nTop=10\r\n",
         {-1920, 0, 3840, 1080},
         {-1500, 10, 800, 600}},
        {"offset desktop, far edge",
         "Left=3500\r\nWidth=800\r\n",
         {1920, 0, 1920, 1080},
         {3500, 0, 340, 600}},
    };
    for (const auto &c : cases) {
        // An empty saved text leaves qdm.ini empty, so the form has no section at all.
        Ini(c.saved.empty() ? "" : "[Form_Form1_Position]\r\n" + c.saved);
        // The nonsense start values show that every field is overwritten, not only those with a
        // saved key.
        WindowRect r{1, 2, 3, 4};
        RestoreFormPosition("Form1", r, c.desktop);
        EXPECT_EQ(r, c.want) << c.what << ": " << r.Left << "," << r.Top << " " << r.Width << "x"
                             << r.Height;
    }
}

TEST_F(SettingsFilesTest, SaveFormPositionRoundTrip)
{
    S.CurrentScreenWidth = 1600;
    // The save records the session's screen width as ScreenResolution and writes Top, Left,
    // Height, Width in that order. Restoring on a desktop large enough gives the same rectangle
    // back.
    ASSERT_TRUE(SaveFormPosition(S, "Form1", {10, 20, 900, 700}));
    EXPECT_EQ(home.readFile("qdm.ini"), "[Form_Form1_Position]\r\nScreenResolution=1600\r\n"
                                        "Top=20\r\nLeft=10\r\nHeight=700\r\nWidth=900\r\n");
    WindowRect r;
    RestoreFormPosition("Form1", r, {0, 0, 1600, 1200});
    EXPECT_EQ(r, (WindowRect{10, 20, 900, 700}));
}

// A user name becomes a file name in the home. Empty names, "..", either slash, and control
// characters including tab, DEL and CR/LF are refused. Inner dots and Cyrillic letters pass. For a
// refused name UserIniPath is empty, writing does nothing, and reading gives −1 instead of the
// default.
TEST_F(SettingsFilesTest, UserFileNameMustNotLeaveTheHome)
{
    struct Case {
        std::string name;
        bool valid;
    } cases[] = {
        {"IVANOV", true},   {"ИВАНОВ"_w, true}, {"A.B", true},   {"", false},
        {"../EVIL", false}, {"..", false},      {"A/B", false},  {"A\\B", false},
        {"/etc/x", false},  {"A\x01", false},   {"A\tB", false}, {"A\x7F", false},
        {"A\r\nB", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ValidUserFileName(c.name), c.valid) << c.name;
        S.UserName = c.name;
        // The write comes first so that a valid name's later read must find the 5 it stored.
        WriteUserInteger(S, "Regimes", "TimeoutValue", 5);
        if (c.valid) {
            EXPECT_EQ(ReadUserInteger(S, "Regimes", "TimeoutValue", 0), 5) << c.name;
        } else {
            EXPECT_EQ(UserIniPath(S), "");
            EXPECT_EQ(ReadUserInteger(S, "Regimes", "TimeoutValue", 0), -1) << c.name;
        }
    }
    // Nothing was written outside the home, nor under a bad name inside it.
    EXPECT_FALSE(fs::exists(home.path().parent_path() / "EVIL.ini"));
    // Only the three valid names left files. The Cyrillic name, held as Win1251 in UserName,
    // appears on disk under its UTF-8 spelling, and no qdm.ini was created.
    std::set<std::string> files;
    for (const auto &e : fs::directory_iterator(home.path()))
        files.insert(e.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"IVANOV.ini", "ИВАНОВ.ini", "A.B.ini"}));
}

// A missing file, a missing key and a value that is no number all give the default. A hex value
// 0x10 is read as 16. A path that exists but cannot be read as a file gives −1 instead, and a
// write to it leaves the directory as it was.
TEST_F(SettingsFilesTest, ReadUserIntegerDefaultsAndFailures)
{
    S.UserName = "IVANOV";
    EXPECT_EQ(ReadUserInteger(S, "Regimes", "X", 7), 7); // no file
    home.writeFile("IVANOV.ini", "[Regimes]\r\nBad=abc\r\nHex=0x10\r\n");
    EXPECT_EQ(ReadUserInteger(S, "regimes", "bad", 7), 7);
    EXPECT_EQ(ReadUserInteger(S, "Regimes", "Hex", 7), 16);
    EXPECT_EQ(ReadUserInteger(S, "Regimes", "Missing", 7), 7);

    S.UserName = "BROKEN";
    fs::create_directory(home.path() / "BROKEN.ini"); // cannot be read as a file
    EXPECT_EQ(ReadUserInteger(S, "Regimes", "X", 7), -1);
    WriteUserInteger(S, "Regimes", "X", 1); // ignored
    EXPECT_TRUE(fs::is_directory(home.path() / "BROKEN.ini"));
}

// Each call appends one line: the time as HH:MM:SS, then " : ", the message and CRLF. The second
// message's bytes are spelled out in the pattern.
TEST_F(SettingsFilesTest, DebugLogAppendsTimedLines)
{
    ASSERT_TRUE(DebugLog("first"));
    ASSERT_TRUE(DebugLog("Ошибка"_w));
    const std::string log = home.readFile("qdm.log.txt");
    const std::regex line(
        "\\d\\d:\\d\\d:\\d\\d : first\r\n\\d\\d:\\d\\d:\\d\\d : \xCE\xF8\xE8\xE1\xEA\xE0\r\n");
    EXPECT_TRUE(std::regex_match(log, line)) << log;

    // ExeDir is a global. It is pointed at a missing directory so that opening the log fails and
    // DebugLog returns false. It is then restored so the fixture's teardown sees its own home
    // again.
    const std::string saved = ExeDir;
    ExeDir = home.dir() + "missing/";
    EXPECT_FALSE(DebugLog("lost"));
    ExeDir = saved;
}

// The login deletes the log while the program runs: the next line starts a
// new file instead of going into the deleted one.
TEST_F(SettingsFilesTest, DebugLogStartsAFreshFileAfterTheLogWasDeleted)
{
    // The log is found anew for each line, so after removing the file the next call creates it
    // again, holding only the new line.
    ASSERT_TRUE(DebugLog("before"));
    ASSERT_TRUE(fs::remove(QdmLogPath()));
    ASSERT_TRUE(DebugLog("after"));
    const std::string log = home.readFile("qdm.log.txt");
    EXPECT_TRUE(std::regex_match(log, std::regex("\\d\\d:\\d\\d:\\d\\d : after\r\n"))) << log;
}

// Line ends are normalised: a lone LF becomes CRLF, a last line without an end gains CRLF, and an
// existing CRLF is kept. A CR inside a line stays, and NUL and high bytes pass through unchanged.
// An empty file gives an empty text.
TEST_F(SettingsFilesTest, ReadTextFile)
{
    struct Case {
        std::string bytes, want;
    } cases[] = {
        {"", ""},
        {"a", "a\r\n"},
        {"a\nb", "a\r\nb\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"\n\n", "\r\n\r\n"},
        {"x\ry\n", "x\ry\r\n"},
        {std::string("\xC0\0\xFF", 3), std::string("\xC0\0\xFF\r\n", 5)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadTextFile(home.writeFile("t.txt", c.bytes)), c.want);
    EXPECT_EQ(ReadTextFile(home.dir() + "missing.txt"), "");
    // A directory, a pipe (that would block the reader for ever) and a file
    // too large to hold are no texts.
    EXPECT_EQ(ReadTextFile(home.dir()), "");
    const std::string pipe = home.dir() + "pipe.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    EXPECT_EQ(ReadTextFile(pipe), "");
    const std::string huge = home.writeFile("huge.txt", "x");
    fs::resize_file(huge, (std::size_t{64} << 20) + 1);
    EXPECT_EQ(ReadTextFile(huge), "");
}

// A read that fails on the way gives the lines read before it; the line it
// cut is left out.
TEST_F(SettingsFilesTest, AFailedReadGivesTheLinesReadSoFar)
{
    // The flag tells whether the read reached the end. When it did not, the trailing piece without
    // a line end is dropped. Complete lines are still returned, each ending in CRLF.
    EXPECT_EQ(TextFileLines("a\r\nb\nhalf a li", false), "a\r\nb\r\n");
    EXPECT_EQ(TextFileLines("a\nb\n", false), "a\r\nb\r\n");
    EXPECT_EQ(TextFileLines("no line yet", false), "");
    EXPECT_EQ(TextFileLines("whole", true), "whole\r\n");
    // A regular file whose first read fails: nothing was read.
    EXPECT_EQ(ReadTextFile("/proc/self/mem"), "");
}

// All missing levels are created. A path that already exists, a trailing slash or doubled slashes
// still succeed. A path running through a regular file fails, and so does an empty path.
TEST_F(SettingsFilesTest, ForceDirectoryPath)
{
    const std::string base = home.dir();
    EXPECT_TRUE(ForceDirectoryPath(base + "A/B/C"));
    EXPECT_TRUE(fs::is_directory(base + "A/B/C"));
    EXPECT_TRUE(ForceDirectoryPath(base + "A/B/C/")); // exists already
    EXPECT_TRUE(ForceDirectoryPath(base + "A//D"));
    EXPECT_TRUE(fs::is_directory(base + "A/D"));

    home.writeFile("file", "x");
    EXPECT_FALSE(ForceDirectoryPath(base + "file/sub"));
    EXPECT_FALSE(ForceDirectoryPath(""));
}

// This is a plain test, so it saves ExeDir itself. TempHome sets ExeDir to its directory and puts
// the old value back when it goes out of scope at the closing brace. The derived paths are simple
// concatenations, so ExeDir ends in '/'.
TEST(ExeDir, HomeComesFromTheEnvironmentAndIsChecked)
{
    const std::string before = ExeDir;
    {
        test::TempHome home;
        EXPECT_EQ(ExeDir, home.dir());
        EXPECT_EQ(QdmIniPath(), home.dir() + "qdm.ini");
        EXPECT_EQ(QdmLogPath(), home.dir() + "qdm.log.txt");
        EXPECT_EQ(CacheDirPath(), home.dir() + "qdmcache/");
        EXPECT_EQ(ExeDirWarning(), std::nullopt);
        // ExeDirWarning checks the home by writing a probe file, and that file must be removed
        // again.
        EXPECT_TRUE(fs::is_empty(home.path())); // the probe is gone

        // A directory that does not exist gives a warning box whose text names the path.
        ExeDir = home.dir() + "nope/";
        const MaybeMessage warning = ExeDirWarning();
        ASSERT_TRUE(warning.has_value());
        EXPECT_EQ(warning->Kind, BoxKind::Warning);
        EXPECT_NE(warning->Text.find("nope"), std::string::npos);
    }
    EXPECT_EQ(ExeDir, before);

    const char *env = std::getenv("QDM_HOME");
    const std::string oldEnv = env ? env : "";
    // With QDM_HOME unset, InitExeDir ignores the given program path and uses the directory of the
    // running test binary. The variable is restored straight after the call, before any ASSERT
    // could return early and leave it unset.
    unsetenv("QDM_HOME");
    InitExeDir("/ignored/qdm");
    if (env)
        setenv("QDM_HOME", oldEnv.c_str(), 1);
    ASSERT_FALSE(ExeDir.empty());
    EXPECT_EQ(ExeDir.back(), '/');
    EXPECT_TRUE(fs::exists(ExeDir + "qdm_tests")); // the running program's own directory
    ExeDir = before;
}
