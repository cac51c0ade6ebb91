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

#include <fstream>
#include <gtest/gtest.h>

using namespace qdm;
using namespace qdm::test;
namespace fs = std::filesystem;

namespace {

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
        Touch(root / "REPORTS" / "BAL.xlsx");
        Touch(dir.path() / "outside.xlsx");
        fs::create_symlink(dir.path() / "outside.xlsx", root / "link.xlsx");
        fs::create_symlink(dir.path(), root / "up");
    }
    TempDir dir;
    fs::path root;
};

TEST_F(WorkbookPathMapping, FindsWorkbooksInsideTheDirectoryOnly)
{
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
    EXPECT_EQ(WorkbooksDirectory(), fs::path(ExeDir) / "workbooks");
    EXPECT_EQ(FilledCopiesDirectory(), fs::path(ExeDir) / "filled");
    TIniFile ini(QdmIniPath());
    ASSERT_TRUE(ini.WriteString(keys::WorkbooksDirectory.Section, keys::WorkbooksDirectory.Key,
                                "/srv/books"));
    EXPECT_EQ(WorkbooksDirectory(), fs::path("/srv/books"));
    ASSERT_TRUE(ini.WriteString(keys::WorkbooksDirectory.Section, keys::WorkbooksDirectory.Key,
                                Utf8ToWin("Книги")));
    EXPECT_EQ(WorkbooksDirectory(), fs::path(ExeDir) / U8("Книги"));
}

TEST(FilledCopies, NamesNeverReplaceAnEarlierCopy)
{
    TempDir dir;
    const fs::path book = U8("/x/Баланс.xls");
    const fs::path first = FilledCopyPath(dir.path(), book, "2026-01-02 03-04-05", ".xlsx");
    EXPECT_EQ(first, dir.path() / U8("Баланс 2026-01-02 03-04-05.xlsx"));
    Touch(first);
    EXPECT_EQ(FilledCopyPath(dir.path(), book, "2026-01-02 03-04-05", ".xlsx"),
              dir.path() / U8("Баланс 2026-01-02 03-04-05 (2).xlsx"));
}

TEST(WorkbookRunFailures, OneFailingWorkbookDoesNotEndTheRun)
{
    TempDir dir;
    WorkbookPlaces places{dir.path() / "books", dir.path() / "filled", "stamp"};
    std::string good;
    std::string error;
    ASSERT_TRUE(ZipPackage::Create(MinimalWorkbookParts({WorksheetXml("")}), good, error)) << error;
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
    const std::vector<WorkbookOutcome> out =
        FillWorkbooks(ReadExcelBlocks(report), places, &FillWorkbookPackage);
    ASSERT_EQ(out.size(), 6u) << "one outcome per workbook, the broken one named twice";
    for (int i : {0, 1, 2, 3}) {
        EXPECT_FALSE(out[i].Filled) << i;
        EXPECT_FALSE(out[i].Error.empty()) << i;
    }
    ASSERT_TRUE(out[4].Filled) << out[4].Error;
    EXPECT_TRUE(fs::exists(out[4].Copy));
    ASSERT_TRUE(out[5].Filled) << out[5].Error;
    EXPECT_EQ(out[5].Copy.extension(), ".xlsm") << "a workbook with macros stays one";
    EXPECT_EQ(std::distance(fs::directory_iterator(places.Copies), fs::directory_iterator()), 2)
        << "failed workbooks leave no copies";
}

TEST(WorkbookRunFailures, StopLeavesTheRestUndone)
{
    TempDir dir;
    WorkbookPlaces places{dir.path() / "books", dir.path() / "filled", "stamp"};
    const std::string report =
        "DDE EXCEL BEGIN a.xlsx\r\n1,1,a\r\nDDE EXCEL BEGIN b.xlsx\r\n1,1,b\r\n";
    const std::vector<WorkbookOutcome> out =
        FillWorkbooks(ReadExcelBlocks(report), places, &FillWorkbookPackage, [] { return true; });
    ASSERT_EQ(out.size(), 2u);
    EXPECT_TRUE(out[0].Stopped && out[1].Stopped);
    EXPECT_FALSE(fs::exists(places.Copies));
}

} // namespace
