// The logic around the main window's frame: the skinned buttons' pictures,
// the help's failures, which pages the end of a run records and the cache
// clean-up.
#include "core/Win1251.h"
#include "mainwindow/CacheCleanup.h"
#include "mainwindow/HelpPage.h"
#include "mainwindow/ToolBarSkin.h"
#include "pages/OpenPagesRecord.h"
#include "support/TempHome.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace qdm;
namespace fs = std::filesystem;

namespace {

// Four buttons of 34 x 31 side by side from x = 100, as on the tool bar.
std::array<QRect, SkinnedButtonCount> Rects()
{
    std::array<QRect, SkinnedButtonCount> r{};
    for (int i = 0; i < SkinnedButtonCount; ++i)
        r[std::size_t(i)] = QRect(100 + 34 * i, 2, 34, 31);
    return r;
}

void Touch(const fs::path &p, const std::string &bytes = "x")
{
    std::ofstream(p, std::ios::binary) << bytes;
}

} // namespace

TEST(ToolBarSkin, TheInnerSquareShowsThePictureForUnderTheMouse)
{
    struct Case {
        SkinnedButton button;
        int x, y;
        int picture, tag;
    };
    const Case cases[] = {
        {SkinnedButton::Delete, 4, 4, 3, 3},      {SkinnedButton::Delete, 25, 25, 3, 3},
        {SkinnedButton::Delete, 26, 10, 0, 0},    {SkinnedButton::Delete, 10, 3, 0, 0},
        {SkinnedButton::New, 10, 10, 7, 7},       {SkinnedButton::New, 30, 10, 4, 4},
        {SkinnedButton::Replace, 10, 10, 11, 11}, {SkinnedButton::Replace, 2, 2, 8, 8},
        {SkinnedButton::Inverse, 10, 10, 15, 7},  {SkinnedButton::Inverse, 30, 30, 12, 4},
    };
    for (const Case &c : cases) {
        ToolBarSkin skin;
        skin.HoverButton(c.button, c.x, c.y);
        EXPECT_EQ(skin.Picture(c.button), c.picture) << int(c.button) << " " << c.x << "," << c.y;
        EXPECT_EQ(skin.Tag(c.button), c.tag) << int(c.button) << " " << c.x << "," << c.y;
    }
}

TEST(ToolBarSkin, PressingShowsThePressedPictureInvertHasNone)
{
    ToolBarSkin skin;
    skin.PressButton(SkinnedButton::New);
    EXPECT_EQ(skin.Picture(SkinnedButton::New), 6);
    skin.ReleaseButton(SkinnedButton::New);
    EXPECT_EQ(skin.Picture(SkinnedButton::New), 4);
    skin.PressButton(SkinnedButton::Delete);
    EXPECT_EQ(skin.Picture(SkinnedButton::Delete), 2);
    skin.HoverButton(SkinnedButton::Inverse, 10, 10);
    skin.PressButton(SkinnedButton::Inverse);
    skin.ReleaseButton(SkinnedButton::Inverse);
    EXPECT_EQ(skin.Picture(SkinnedButton::Inverse), 15);
}

// A mouse leaving fast across the tool bar resets Delete, New and Replace;
// Invert keeps its picture until the mouse moves over it again.
TEST(ToolBarSkin, TheToolBarResetsAllButInvert)
{
    ToolBarSkin skin;
    skin.HoverButton(SkinnedButton::Delete, 10, 10);
    skin.HoverButton(SkinnedButton::New, 10, 10);
    skin.PressButton(SkinnedButton::Replace);
    skin.HoverButton(SkinnedButton::Inverse, 10, 10);
    // Over New (strictly inside): New stays, the others go back.
    skin.HoverToolBar(QPoint(134 + 10, 12), Rects());
    EXPECT_EQ(skin.Picture(SkinnedButton::New), 7);
    EXPECT_EQ(skin.Picture(SkinnedButton::Delete), 0);
    EXPECT_EQ(skin.Tag(SkinnedButton::Delete), 0);
    EXPECT_EQ(skin.Picture(SkinnedButton::Replace), 8);
    EXPECT_EQ(skin.Tag(SkinnedButton::Replace), 0);
    // On New's left edge is not strictly inside.
    skin.HoverToolBar(QPoint(134, 12), Rects());
    EXPECT_EQ(skin.Picture(SkinnedButton::New), 4);
    EXPECT_EQ(skin.Tag(SkinnedButton::New), 0);
    EXPECT_EQ(skin.Picture(SkinnedButton::Inverse), 15);
    skin.HoverButton(SkinnedButton::Inverse, 0, 0);
    EXPECT_EQ(skin.Picture(SkinnedButton::Inverse), 12);
}

TEST(HelpPage, EachFailureIsToldInItsWords)
{
    test::TempHome home;
    const std::string exe = home.dir();
    EXPECT_EQ(HelpIndexPath(exe), exe + "qd-doc/index.htm");
    // The directory and the words run together.
    EXPECT_EQ(CheckHelpPage(exe), HelpFailure::PathNotFound);
    EXPECT_EQ(HelpFailureMessage(HelpFailure::PathNotFound, exe),
              "Path " + exe + "qd-doc/was not found.");
    fs::create_directories(home.path() / "qd-doc");
    EXPECT_EQ(CheckHelpPage(exe), HelpFailure::FileNotFound);
    EXPECT_EQ(HelpFailureMessage(HelpFailure::FileNotFound, exe), "Index.htm was not found.");
    fs::create_directories(home.path() / "qd-doc" / "index.htm");
    EXPECT_EQ(CheckHelpPage(exe), HelpFailure::AccessDenied);
    EXPECT_EQ(HelpFailureMessage(HelpFailure::AccessDenied, exe),
              "The operating system denied access to the specified file.");
    fs::remove(home.path() / "qd-doc" / "index.htm");
    Touch(home.path() / "qd-doc" / "index.htm", "<html></html>");
    EXPECT_EQ(CheckHelpPage(exe), HelpFailure::None);
    EXPECT_EQ(HelpFailureMessage(HelpFailure::None, exe), "");
    EXPECT_EQ(HelpFailureMessage(HelpFailure::NoAssociation, exe),
              "There is no application associated with the given filename extension.");
    // The system's words stand as they are, an unclosed bracket included.
    EXPECT_EQ(HelpFailureMessage(HelpFailure::InvalidProgram, exe),
              "The .EXE file is invalid (non-Win32 .EXE or error in .EXE image");
}

// The journal, two form pages and a closed one: three recorded; the
// command-line page never; the request without its first "·".
TEST(OpenPagesRecord, ShownPagesOnlyAndTheActiveOneAmongThem)
{
    const std::string journal = "* Журнал операций *"_w;
    const std::vector<OpenPageState> pages = {
        {journal, "", "", true},
        {"Командная строка"_w, "\xB7temp", journal, true},
        {"Баланс"_w, "\xB7R BALANS\xB7", journal, true},
        {"Closed", "\xB7R X\xB7", "", false},
        {"Plan", "\xB7R PLAN\xB7", "Баланс"_w, true},
    };
    RecordedPages r = PagesToRecord(pages, 4);
    EXPECT_EQ(r.Pages, (std::vector<SavedFormPage>{{journal, "", ""},
                                                   {"Баланс"_w, "R BALANS\xB7", journal},
                                                   {"Plan", "R PLAN\xB7", "Баланс"_w}}));
    EXPECT_EQ(r.Active, 2);
    // The active page not recorded (the command line, a closed page) or
    // none: the journal.
    EXPECT_EQ(PagesToRecord(pages, 1).Active, 0);
    EXPECT_EQ(PagesToRecord(pages, 3).Active, 0);
    EXPECT_EQ(PagesToRecord(pages, -1).Active, 0);
}

// Only the cache's own regular files go: a subdirectory stays with what it
// holds, a link stays and so does what it points at, outside or inside.
TEST(CacheCleanup, DeletesTheRegularFilesOfTheCacheOnly)
{
    test::TempDir work;
    const fs::path cache = work.path() / "qdmcache";
    const fs::path outside = work.path() / "outside";
    fs::create_directories(cache / "sub");
    fs::create_directories(outside);
    Touch(cache / "qdreport.qdh");
    Touch(cache / "Export.html");
    Touch(cache / ".hidden");
    Touch(cache / "sub" / "kept.txt");
    Touch(outside / "precious.txt");
    fs::create_symlink(outside / "precious.txt", cache / "link-to-file");
    fs::create_directory_symlink(outside, cache / "link-to-dir");

    EXPECT_EQ(ClearCacheDirectory(cache.string() + "/"), 3);
    std::vector<std::string> left;
    for (const fs::directory_entry &e : fs::directory_iterator(cache))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"link-to-dir", "link-to-file", "sub"}));
    EXPECT_TRUE(fs::exists(cache / "sub" / "kept.txt"));
    EXPECT_TRUE(fs::exists(outside / "precious.txt"));
    EXPECT_EQ(ClearCacheDirectory(cache.string()), 0); // again: nothing more
}

TEST(CacheCleanup, ACacheThatIsALinkIsNotFollowed)
{
    test::TempDir work;
    const fs::path outside = work.path() / "outside";
    fs::create_directories(outside);
    Touch(outside / "precious.txt");
    fs::create_directory_symlink(outside, work.path() / "qdmcache");
    EXPECT_EQ(ClearCacheDirectory((work.path() / "qdmcache").string() + "/"), -1);
    EXPECT_TRUE(fs::exists(outside / "precious.txt"));
    EXPECT_EQ(ClearCacheDirectory((work.path() / "missing").string()), -1);
    EXPECT_EQ(ClearCacheDirectory(""), -1);
}
