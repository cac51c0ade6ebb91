/*
 * Covers the file side of filling workbooks. MapWorkbookPath maps a report's DOS-style path onto a
 * file under the workbooks directory. The settings name both directories. WriteFilledCopy picks a
 * new name for each copy and never writes through links. FillWorkbooks runs the blocks, where a
 * failing workbook is reported through hooks.Failed and the run goes on. The run can be stopped
 * through hooks.Stop. Tests build real trees in a TempDir, including symbolic links, and check the
 * resulting paths, errors, bytes and outcomes.
 */
#include "reports/WorkbookPaths.h"

#include "core/CodePages.h"
#include "core/ExeDir.h"
#include "core/Win1251.h"
#include "platform/ProfileFile.h"
#include "reports/WorkbookPackage.h"
#include "reports/WorkbookRun.h"
#include "reports/ZipPackage.h"
#include "settings/SettingsKeys.h"
#include "support/FileBytes.h"
#include "support/MinimalWorkbook.h"
#include "support/TempHome.h"
#include "support/WorkbookFiles.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace qdm;
using namespace qdm::test;
namespace fs = std::filesystem;

namespace {

// Creates the parent directories first, so any path can be planted in one call.
void Touch(const fs::path &P, const std::string &Bytes = "x")
{
    fs::create_directories(P.parent_path());
    std::ofstream(P, std::ios::binary) << Bytes;
}

class WorkbookPathMapping : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = dir.path() / "books";
        Touch(root / U8("Отчеты") / U8("Баланс.xls"));
        Touch(root / "REPORTS" / "bal.xlsx");
        // bal.xlsx and BAL.xlsx differ only in case; the mapping must choose between them.
        Touch(root / "REPORTS" / "BAL.xlsx");
        Touch(dir.path() / "outside.xlsx");
        // A link inside the root that points at a file outside it.
        fs::create_symlink(dir.path() / "outside.xlsx", root / "link.xlsx");
        // up points at the root's parent, so a path through it leaves the root.
        fs::create_symlink(dir.path(), root / "up");
    }
    TempDir dir;
    fs::path root;
};

TEST_F(WorkbookPathMapping, FindsWorkbooksInsideTheDirectoryOnly)
{
    // A case with an empty Found is expected to fail and to set an error. The drive letter is
    // dropped, matching ignores case, and doubled separators and "." collapse. The path is refused
    // when nothing matches, or when it names a directory or a path below a file. It is also
    // refused when it climbs out with "..", leaves through a link, is a UNC path, is empty or a
    // bare drive, or holds a control character.
    const struct {
        const char *Path;
        const char *Found; // relative to the directory; "" when refused
    } cases[] = {
        {"C:\\ОТЧЕТЫ\\БАЛАНС.XLS", "Отчеты/Баланс.xls"},
        {"c:\\отчеты\\баланс.xls", "Отчеты/Баланс.xls"},
        {"Отчеты/Баланс.xls", "Отчеты/Баланс.xls"},
        {"D:\\\\REPORTS\\.\\BAL.xlsx", "REPORTS/BAL.xlsx"},
        {"\\reports\\bal.xlsx", "REPORTS/bal.xlsx"},
        {"C:\\REPORTS\\Bal.XLSX", "REPORTS/BAL.xlsx"},
        {"C:\\REPORTS\\NONE.xlsx", ""},
        {"C:\\REPORTS", ""},
        {"C:\\REPORTS\\BAL.xlsx\\x", ""},
        {"C:\\REPORTS\\..\\..\\outside.xlsx", ""},
        {"..\\outside.xlsx", ""},
        {"C:\\link.xlsx", ""},
        {"C:\\up\\outside.xlsx", ""},
        {"\\\\server\\share\\bal.xlsx", ""},
        {"", ""},
        {"C:", ""},
        {"C:\\REPORTS\\BAL.xlsx\x01", ""},
    };
    for (const auto &c : cases) {
        fs::path found;
        std::string error;
        // The report's path is given in Windows-1251, as blocks carry it.
        const bool ok = MapWorkbookPath(Utf8ToWin(c.Path), root, found, error);
        if (*c.Found) {
            ASSERT_TRUE(ok) << c.Path << ": " << WinToQString(error).toStdString();
            EXPECT_EQ(found, root / U8(c.Found)) << c.Path;
        } else {
            EXPECT_FALSE(ok) << c.Path << " -> " << found;
            EXPECT_FALSE(error.empty()) << c.Path;
        }
    }
}

TEST(WorkbookPlacesFromSettings, DirectoryComesFromTheIniUnderTheProgramsHome)
{
    TempHome home;
    // With no setting, both directories sit under ExeDir.
    EXPECT_EQ(WorkbooksDirectory(), fs::path(ExeDir) / "workbooks");
    EXPECT_EQ(FilledCopiesDirectory(), fs::path(ExeDir) / "filled");
    ProfileFile ini(QdmIniPath());
    ASSERT_TRUE(ini.WriteString(keys::WorkbooksDirectory.Section, keys::WorkbooksDirectory.Key,
                                "/srv/books"));
    EXPECT_EQ(WorkbooksDirectory(), fs::path("/srv/books"));
    // A relative value, stored in Windows-1251, is resolved under ExeDir; an absolute one like
    // /srv/books is used as it is.
    ASSERT_TRUE(ini.WriteString(keys::WorkbooksDirectory.Section, keys::WorkbooksDirectory.Key,
                                Utf8ToWin("Книги")));
    EXPECT_EQ(WorkbooksDirectory(), fs::path(ExeDir) / U8("Книги"));
}

TEST(FilledCopies, NamesNeverReplaceAnEarlierCopy)
{
    TempDir dir;
    const fs::path book = U8("/x/Баланс.xls");
    const fs::path copies = dir.path() / "filled";
    fs::path copy;
    std::string error;
    // The copy's name is the workbook's stem, a space, the stamp and the given extension; the
    // book's directory plays no part.
    ASSERT_TRUE(WriteFilledCopy(copies, book, "2026-01-02 03-04-05", ".xlsx", "one", copy, error));
    EXPECT_EQ(copy, copies / U8("Баланс 2026-01-02 03-04-05.xlsx"));
    // The same stamp again gets " (2)", and the first copy keeps "one".
    ASSERT_TRUE(WriteFilledCopy(copies, book, "2026-01-02 03-04-05", ".xlsx", "two", copy, error));
    EXPECT_EQ(copy, copies / U8("Баланс 2026-01-02 03-04-05 (2).xlsx"));
    EXPECT_EQ(ReadFileBytes(copies / U8("Баланс 2026-01-02 03-04-05.xlsx")), "one");
    EXPECT_EQ(ReadFileBytes(copy), "two");
}

// The copies' names are easy to guess; links planted under them, or in
// place of the directory, never lead a copy out of it.
TEST(FilledCopies, PlantedLinksAreNeverWrittenThrough)
{
    TempDir dir;
    const fs::path outside = dir.path() / "outside";
    fs::create_directories(outside);
    Touch(outside / "kept.xlsx", "kept");
    const fs::path copies = dir.path() / "filled";
    fs::create_directories(copies);
    const fs::path book = "/x/BAL.xlsx";
    // A dangling link under the first guessed name would create a file outside if it were opened
    // for writing.
    fs::create_symlink(outside / "made.xlsx", copies / "BAL stamp.xlsx"); // dangling
    fs::create_symlink(outside / "kept.xlsx", copies / "BAL stamp (2).xlsx");
    // A directory under the third name is just as much in the way, so the writer ends at " (4)".
    fs::create_directories(copies / "BAL stamp (3).xlsx");

    fs::path copy;
    std::string error;
    ASSERT_TRUE(WriteFilledCopy(copies, book, "stamp", ".xlsx", "filled", copy, error))
        << WinToUtf8(error);
    EXPECT_EQ(copy, copies / "BAL stamp (4).xlsx");
    EXPECT_FALSE(fs::is_symlink(copy));
    EXPECT_EQ(ReadFileBytes(copy), "filled");
    // The dangling link's target must still not exist after the run.
    EXPECT_FALSE(fs::exists(outside / "made.xlsx")) << "written through a dangling link";
    EXPECT_EQ(ReadFileBytes(outside / "kept.xlsx"), "kept");

    // The directory of the copies itself a link: refused, with the reason.
    const fs::path linked = dir.path() / "linked";
    fs::create_symlink(outside, linked);
    EXPECT_FALSE(WriteFilledCopy(linked, book, "stamp", ".xlsx", "filled", copy, error));
    EXPECT_NE(WinToUtf8(error).find("ссылка"), std::string::npos) << WinToUtf8(error);
    // outside still holds only kept.xlsx: the refused call wrote nothing through the linked
    // directory.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
}

// A failing filler, to see how often a workbook is read and filled.
int g_fills = 0;
// Counts every call, then fills as FillWorkbookPackage does; its signature matches the filler that
// FillWorkbooks expects.
bool CountedFill(const std::string &Package, const std::vector<SheetWrite> &Writes,
                 std::string &Out, std::vector<std::string> &Refused, std::string &Error,
                 const PackageLimits &Limits, const std::atomic<bool> *Stop) noexcept
{
    ++g_fills;
    return FillWorkbookPackage(Package, Writes, Out, Refused, Error, Limits, Stop);
}

// A one-sheet package with an empty sheet, which the filler accepts.
std::string GoodWorkbook()
{
    std::string good, error;
    EXPECT_TRUE(ZipPackage::Create(MinimalWorkbookParts({WorksheetXml("")}), good, error)) << error;
    return good;
}

TEST(WorkbookRunFailures, OneFailingWorkbookDoesNotEndTheRun)
{
    TempDir dir;
    WorkbookPlaces places{dir.path() / "books", dir.path() / "filled", "stamp"};
    const std::string good = GoodWorkbook();
    std::string error;
    Touch(places.Workbooks / "good.xlsx", good);
    Touch(places.Workbooks / "macros.XLSM", good);
    Touch(places.Workbooks / "broken.xlsx", good.substr(0, good.size() / 2));
    Touch(places.Workbooks / "notes.txt", "text");
    std::string noSheet;
    ASSERT_TRUE(ZipPackage::Create(MinimalWorkbookParts({}), noSheet, error));
    Touch(places.Workbooks / "nosheet.xlsx", noSheet);
    const std::string report = WinToDos(Utf8ToWin("DDE EXCEL BEGIN C:\\broken.xlsx\r\n1,1,a\r\n"
                                                  "DDE EXCEL BEGIN C:\\missing.xlsx\r\n1,1,b\r\n"
                                                  "DDE EXCEL BEGIN C:\\notes.txt\r\n1,1,c\r\n"
                                                  "DDE EXCEL BEGIN C:\\nosheet.xlsx\r\n1,1,d\r\n"
                                                  "DDE EXCEL BEGIN C:\\good.xlsx\r\n2,2,e\r\n"
                                                  "DDE EXCEL BEGIN C:\\broken.xlsx\r\n1,1,f\r\n"
                                                  "DDE EXCEL BEGIN C:\\macros.xlsm\r\n1,1,g\r\n"),
                                        255);
    std::vector<std::string> told;
    WorkbookRunHooks hooks;
    // Failed is called once for each failed outcome, in the report's order.
    hooks.Failed = [&](const WorkbookOutcome &o) { told.push_back(o.Path); };
    g_fills = 0;
    const std::vector<WorkbookOutcome> out =
        FillWorkbooks(ReadExcelBlocks(report), places, &CountedFill, hooks);
    ASSERT_EQ(out.size(), 7u) << "the broken workbook is opened again by its second block";
    for (int i : {0, 1, 2, 3, 5}) {
        EXPECT_FALSE(out[i].Filled) << i;
        EXPECT_FALSE(out[i].Error.empty()) << i;
    }
    EXPECT_EQ(out[5].Line, 11);
    EXPECT_EQ(out[5].Error, out[0].Error);
    // Only broken (once), nosheet, good and macros reach the filler, which makes 4. The missing
    // file and notes.txt fail before any reading, and the unchanged broken file is not read a
    // second time.
    EXPECT_EQ(g_fills, 4) << "an unchanged workbook that failed is not read again";
    EXPECT_EQ(told,
              (std::vector<std::string>{"C:\\broken.xlsx", "C:\\missing.xlsx", "C:\\notes.txt",
                                        "C:\\nosheet.xlsx", "C:\\broken.xlsx"}));
    ASSERT_TRUE(out[4].Filled) << out[4].Error;
    EXPECT_TRUE(fs::exists(out[4].Copy));
    ASSERT_TRUE(out[6].Filled) << out[6].Error;
    // The copy keeps the .xlsm extension of a workbook with macros.
    EXPECT_EQ(out[6].Copy.extension(), ".xlsm") << "a workbook with macros stays one";
    EXPECT_EQ(std::distance(fs::directory_iterator(places.Copies), fs::directory_iterator()), 2)
        << "failed workbooks leave no copies";
}

// The failure is told before the run goes on: a workbook put in place
// meanwhile is found by the next block that names it, and filled with that
// block's values and the later ones; the failed block's values are lost.
TEST(WorkbookRunFailures, ALaterBlockTriesAFailedWorkbookAgain)
{
    TempDir dir;
    WorkbookPlaces places{dir.path() / "books", dir.path() / "filled", "stamp"};
    fs::create_directories(places.Workbooks);
    // All three blocks name the same workbook in different cases. The file is missing until the
    // Failed hook writes it.
    const std::string report = "DDE EXCEL BEGIN C:\\LATE.XLSX\r\n1,1,lost\r\nDDE EXCEL END\r\n"
                               "DDE EXCEL BEGIN C:\\late.xlsx\r\n2,1,kept\r\nDDE EXCEL END\r\n"
                               "DDE EXCEL BEGIN C:\\LATE.XLSX\r\n3,1,also\r\nDDE EXCEL END\r\n";
    WorkbookRunHooks hooks;
    int failures = 0;
    // Runs after the first block fails and before the second is mapped, so the second block finds
    // the new file.
    hooks.Failed = [&](const WorkbookOutcome &) {
        ++failures;
        Touch(places.Workbooks / "late.xlsx", GoodWorkbook());
    };
    const std::vector<WorkbookOutcome> out =
        FillWorkbooks(ReadExcelBlocks(report), places, &FillWorkbookPackage, hooks);
    // Two outcomes: the failed first block, and the second, which the third block joins.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_FALSE(out[0].Filled);
    ASSERT_TRUE(out[1].Filled) << WinToUtf8(out[1].Error);
    EXPECT_EQ(out[1].Line, 4);
    EXPECT_EQ(failures, 1);
    const std::string xml = FirstSheetXml(out[1].Copy);
    // Only the values of the failed block are missing from the sheet.
    EXPECT_EQ(xml.find("lost"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<t>kept</t>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<t>also</t>"), std::string::npos) << xml;
}

TEST(WorkbookRunFailures, StopLeavesTheRestUndone)
{
    TempDir dir;
    WorkbookPlaces places{dir.path() / "books", dir.path() / "filled", "stamp"};
    const std::string report =
        "DDE EXCEL BEGIN a.xlsx\r\n1,1,a\r\nDDE EXCEL BEGIN b.xlsx\r\n1,1,b\r\n";
    // Stop is already set, so no block is filled.
    const std::atomic<bool> stop{true};
    WorkbookRunHooks hooks;
    hooks.Stop = &stop;
    const std::vector<WorkbookOutcome> out =
        FillWorkbooks(ReadExcelBlocks(report), places, &FillWorkbookPackage, hooks);
    ASSERT_EQ(out.size(), 2u);
    // Each block still gets an outcome, marked Stopped.
    EXPECT_TRUE(out[0].Stopped && out[1].Stopped);
    // The copies directory is never created when nothing is filled.
    EXPECT_FALSE(fs::exists(places.Copies));
}

} // namespace
