// Filling real workbooks: a fixture made by openpyxl, filled through the
// whole run (blocks, paths, package, copy), read back by openpyxl and
// recalculated by the office suite headless.
#include "core/CodePages.h"
#include "core/Win1251.h"
#include "reports/ExcelBlocks.h"
#include "reports/WorkbookConversion.h"
#include "reports/WorkbookPackage.h"
#include "reports/WorkbookRun.h"
#include "reports/ZipPackage.h"
#include "support/FileBytes.h"
#include "support/MinimalWorkbook.h"
#include "support/TempHome.h"
#include "support/WorkbookTools.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace qdm;
using namespace qdm::test;
namespace fs = std::filesystem;

namespace {

// Turns UTF-8 test text into the bytes a report arrives in: first Windows-1251, then WinToDos with
// 255 as its second argument.
std::string Report(const char *Utf8)
{
    return WinToDos(Utf8ToWin(Utf8), 255);
}

std::string Bytes(const fs::path &P)
{
    return ReadFileBytes(P);
}

// Collects a JSON array of strings; a value that is not an array gives an empty vector.
std::vector<std::string> Strings(const QJsonValue &V)
{
    std::vector<std::string> out;
    for (const auto &x : V.toArray())
        out.push_back(x.toString().toStdString());
    return out;
}

// The first sheet's CSV lines (and those of the others, by sheet name) as
// the office suite computes them.
std::map<std::string, std::vector<std::string>> Recalculated(const fs::path &Workbook,
                                                             const fs::path &Out)
{
    // Gives the conversion five minutes (300000 ms). A failure is recorded, but the directory is
    // still read afterwards.
    std::string error;
    EXPECT_TRUE(RunOfficeConverter(
        Workbook, "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
        Out, error, 300000))
        << error;
    std::map<std::string, std::vector<std::string>> sheets;
    // The converter writes one CSV file per sheet into Out. Each file is keyed by its stem, which
    // the tests read as "source-" plus the sheet name.
    for (const auto &e : fs::directory_iterator(Out)) {
        std::ifstream in(e.path());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        sheets[e.path().stem().string()] = lines;
    }
    return sheets;
}

class WorkbookFill : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skips every test of the fixture when openpyxl is missing, because the fixture workbook
        // is made and read back through it.
        if (const std::string why = MissingOpenpyxl(); !why.empty())
            GTEST_SKIP() << why;
        places.Workbooks = dir.path() / "workbooks";
        places.Copies = dir.path() / "filled";
        // A fixed stamp makes the copy's name predictable: the test below expects "Баланс" plus
        // the stamp plus ".xlsx" under Copies.
        places.Stamp = "2026-12-12 23-58-01";
        fs::create_directories(places.Workbooks / U8("Отчеты"));
        // The workbook sits in a Cyrillic subdirectory. The report spells that path in other cases
        // and with a drive letter, so each block must still be mapped onto it.
        book = places.Workbooks / U8("Отчеты") / U8("Баланс.xlsx");
        std::string out;
        ASSERT_TRUE(MakeFixtureWorkbook(book, out)) << out;
    }

    // The report of the fixture: two blocks for the balance (spelt apart),
    // a missing workbook between them, lines that must write nothing.
    std::vector<WorkbookOutcome> FillBalance()
    {
        // The first and third blocks name the same workbook in different spellings, and their
        // writes reach one outcome. "3,2,1250,50" keeps everything after the second comma as the
        // value, so B3 reads back 1250.5. "7,1,Итого, всего" stays one text cell. "4,5,999"
        // targets E4, which holds a formula and is refused. The line without commas and the line
        // whose row is "x" write nothing.
        const std::string report = Report("Баланс за год\r\n"
                                          "DDE EXCEL BEGIN C:\\ОТЧЕТЫ\\баланс.XLSX\r\n"
                                          "3,2,1250,50\r\n"
                                          "4,2,-250.5\r\n"
                                          "DDE EXCEL END\r\n"
                                          "DDE EXCEL BEGIN C:\\ОТЧЕТЫ\\НЕТ.xlsx\r\n"
                                          "1,1,x\r\n"
                                          "DDE EXCEL END\r\n"
                                          "DDE EXCEL BEGIN c:\\отчеты\\Баланс.xlsx\r\n"
                                          "7,1,Итого, всего\r\n"
                                          "7,2,=SUM(B3:B4)\r\n"
                                          "8,2,=B7/Данные!A1\r\n"
                                          "4,5,999\r\n"
                                          "заголовок без запятой\r\n"
                                          "x,1,не в A1\r\n"
                                          "DDE EXCEL END\r\n");
        // FillWorkbookPackage is passed in as the filler, so other tests can count or swap it.
        return FillWorkbooks(ReadExcelBlocks(report), places, &FillWorkbookPackage);
    }

    TempDir dir;
    WorkbookPlaces places;
    fs::path book;
};

TEST_F(WorkbookFill, FirstSheetGetsTheValuesAndEverythingElseStays)
{
    // The named workbook's bytes are kept to prove that only the copy is written.
    const std::string original = Bytes(book);
    const std::vector<WorkbookOutcome> outcomes = FillBalance();

    // Two outcomes, not three: the third block joins the first workbook's outcome, which keeps the
    // first block's spelling of the path.
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].Path, Utf8ToWin("C:\\ОТЧЕТЫ\\баланс.XLSX"));
    ASSERT_TRUE(outcomes[0].Filled) << outcomes[0].Error;
    EXPECT_EQ(outcomes[0].Copy, places.Copies / U8("Баланс 2026-12-12 23-58-01.xlsx"));
    // Only E4 is refused; its reason starts with the cell reference.
    ASSERT_EQ(outcomes[0].Refused.size(), 1u);
    EXPECT_EQ(outcomes[0].Refused[0].substr(0, 3), "E4:");
    EXPECT_EQ(outcomes[1].Path, Utf8ToWin("C:\\ОТЧЕТЫ\\НЕТ.xlsx"));
    EXPECT_FALSE(outcomes[1].Filled);
    EXPECT_FALSE(outcomes[1].Error.empty());
    EXPECT_EQ(Bytes(book), original) << "the named workbook itself is never written";

    std::string out;
    // ReadBackWorkbook returns each listed cell as a value and a type, along with the styles,
    // merges, freeze pane, conditional formats, sheets and package parts that the fill must leave
    // alone.
    const QJsonObject got = ReadBackWorkbook(
        outcomes[0].Copy, {"A1", "B3", "B4", "A7", "B7", "B8", "E4", "E5", "A6"}, out);
    ASSERT_FALSE(got.isEmpty()) << out;
    const QJsonObject cells = got["cells"].toObject();
    const auto cell = [&](const char *ref) {
        const QJsonArray a = cells[ref].toArray();
        return std::make_pair(a[0].toVariant().toString().toStdString(),
                              a[1].toString().toStdString());
    };
    EXPECT_EQ(cell("A1"), std::make_pair(std::string("Баланс предприятия"), std::string("str")));
    // 1250,50 from the report arrives as the number 1250.5, not as text.
    EXPECT_EQ(cell("B3"), std::make_pair(std::string("1250.5"), std::string("float")));
    EXPECT_EQ(cell("B4"), std::make_pair(std::string("-250.5"), std::string("float")));
    EXPECT_EQ(cell("A7"), std::make_pair(std::string("Итого, всего"), std::string("str")));
    EXPECT_EQ(cell("B7"), std::make_pair(std::string("=SUM(B3:B4)"), std::string("str")));
    EXPECT_EQ(cell("B8"), std::make_pair(std::string("=B7/Данные!A1"), std::string("str")));
    // The refused write left E4's formula in place.
    EXPECT_EQ(cell("E4").first, "=B4*10");
    EXPECT_EQ(cell("A6"), std::make_pair(std::string("шаблон"), std::string("str")));

    // Number format and fill colour of B3 survive the new value.
    EXPECT_EQ(Strings(got["b3"]), (std::vector<std::string>{"#,##0.00", "00FFFF00"}));
    EXPECT_TRUE(got["a1"].toArray()[0].toBool());
    EXPECT_EQ(got["a1"].toArray()[1].toDouble(), 14);
    EXPECT_TRUE(got["a6italic"].toBool());
    const QJsonArray merges = got["merges"].toArray();
    EXPECT_EQ(Strings(merges[0]), std::vector<std::string>{"A1:D1"});
    EXPECT_EQ(Strings(merges[2]), std::vector<std::string>{"A3:B3"});
    EXPECT_EQ(got["freeze"].toString().toStdString(), "A3");
    EXPECT_EQ(Strings(got["condfmt"]), std::vector<std::string>{"B3:B4"});
    EXPECT_EQ(Strings(got["sheets"]), (std::vector<std::string>{"Баланс", "Данные", "Итоги"}));
    EXPECT_EQ(got["others"].toArray()[0].toInt(), 21);
    EXPECT_EQ(got["others"].toArray()[1].toString().toStdString(), "=Баланс!B5");

    // The calculation chain is dropped and fullCalcOnLoad is set, so the formulas are computed
    // afresh when the workbook is opened.
    const std::vector<std::string> parts = Strings(got["parts"]);
    EXPECT_EQ(std::count(parts.begin(), parts.end(), "xl/calcChain.xml"), 0);
    EXPECT_NE(got["workbook"].toString().indexOf("fullCalcOnLoad=\"1\""), -1);
}

TEST_F(WorkbookFill, OfficeSuiteComputesTheFormulasAfresh)
{
    // Needs the office suite as well as openpyxl, which SetUp checked.
    if (const std::string why = MissingOffice(); !why.empty())
        GTEST_SKIP() << why;
    const std::vector<WorkbookOutcome> outcomes = FillBalance();
    ASSERT_TRUE(outcomes.at(0).Filled) << outcomes[0].Error;

    // The recalculated CSV lines show that the written values feed the existing formulas.
    auto sheets = Recalculated(outcomes[0].Copy, dir.path() / "csv");
    const auto &balance = sheets["source-Баланс"];
    ASSERT_GE(balance.size(), 8u);
    // E3 is B3 times ten: 1250.5 gives 12505, and -250.5 gives -2505 on the next line.
    EXPECT_EQ(balance[2], "Актив,1250.5,42,,12505");
    EXPECT_EQ(balance[3], "Пассив,-250.5,,,-2505");
    EXPECT_EQ(balance[4], ",1000,,,10000");
    EXPECT_EQ(balance[6], "\"Итого, всего\",1000,,,");
    // B7 sums 1250.5 and -250.5 to 1000, and B8 divides it by Данные!A1. 47.619… is 1000 / 21, so
    // that cell holds 21.
    EXPECT_EQ(balance[7].substr(0, 9), ",47.61904");
    ASSERT_FALSE(sheets["source-Итоги"].empty());
    // Итоги's first cell reads Баланс!B5, which the suite computes as 1000.
    EXPECT_EQ(sheets["source-Итоги"][0], "1000");
}

TEST_F(WorkbookFill, OldAndOpenFormatWorkbooksAreConvertedThenFilled)
{
    if (const std::string why = MissingOffice(); !why.empty())
        GTEST_SKIP() << why;
    std::string error;
    // Makes an xls and an ods copy of the fixture, then renames them so the report must find
    // OLD.XLS from "old.xls" and OLD.ods from "OLD.ODS" across drives and case.
    for (const char *format : {"xls", "ods"}) {
        ASSERT_TRUE(RunOfficeConverter(book, format, dir.path() / "conv", error, 300000)) << error;
        fs::rename(dir.path() / "conv" / (std::string("source.") + format),
                   places.Workbooks /
                       (std::string("OLD.") + (format == std::string("xls") ? "XLS" : "ods")));
    }
    const std::string original = Bytes(places.Workbooks / "OLD.XLS");
    // Both workbooks are converted and then filled: each copy gets ".xlsx", while the old-format
    // source keeps its bytes.
    const std::vector<WorkbookOutcome> outcomes =
        FillWorkbooks(ReadExcelBlocks(Report(
                          "DDE EXCEL BEGIN C:\\old.xls\r\n3,2,7\r\n6,1,новый\r\nDDE EXCEL END\r\n"
                          "DDE EXCEL BEGIN D:\\OLD.ODS\r\n4,2,5\r\nDDE EXCEL END\r\n")),
                      places, &FillWorkbookPackage);
    ASSERT_EQ(outcomes.size(), 2u);
    for (const auto &o : outcomes) {
        ASSERT_TRUE(o.Filled) << o.Error;
        EXPECT_EQ(o.Copy.extension(), ".xlsx");
    }
    EXPECT_EQ(Bytes(places.Workbooks / "OLD.XLS"), original);

    std::string out;
    QJsonObject got = ReadBackWorkbook(outcomes[0].Copy, {"A1", "B3", "A6"}, out);
    ASSERT_FALSE(got.isEmpty()) << out;
    // The values written by the blocks read back together with the fixture's own title and sheets,
    // so the conversion kept the content.
    EXPECT_EQ(got["cells"].toObject()["B3"].toArray()[0].toInt(), 7);
    EXPECT_EQ(got["cells"].toObject()["A6"].toArray()[0].toString().toStdString(), "новый");
    EXPECT_EQ(got["cells"].toObject()["A1"].toArray()[0].toString().toStdString(),
              "Баланс предприятия");
    EXPECT_EQ(Strings(got["sheets"]), (std::vector<std::string>{"Баланс", "Данные", "Итоги"}));
    got = ReadBackWorkbook(outcomes[1].Copy, {"B4"}, out);
    ASSERT_FALSE(got.isEmpty()) << out;
    EXPECT_EQ(got["cells"].toObject()["B4"].toArray()[0].toInt(), 5);
}

} // namespace

namespace {

TEST(WorkbookConversion, StoppedOverdueOrFailedConversionsGiveNoWorkbook)
{
    if (const std::string why = MissingOffice(); !why.empty())
        GTEST_SKIP() << why;
    TempDir dir;
    std::string package, error;
    // A minimal one-sheet package, converted to xls, gives a source that converts back cleanly.
    ASSERT_TRUE(ZipPackage::Create(MinimalWorkbookParts({WorksheetXml("")}), package, error));
    WriteFileBytes(dir.path() / "t.xlsx", package);
    ASSERT_TRUE(RunOfficeConverter(dir.path() / "t.xlsx", "xls", dir.path(), error, 300000))
        << error;
    const fs::path sound = dir.path() / "source.xls";
    const fs::path garbage = dir.path() / "broken.xls";
    // 4096 bytes of 0x07 make a file the converter cannot read as a workbook.
    WriteFileBytes(garbage, std::string(4096, '\x07'));
    // The three cases fail in three ways: Stop already returns true, a timeout of 1 ms expires,
    // and the source holds no workbook.
    const struct {
        const char *Name;
        fs::path Source;
        int TimeoutMs;
        std::function<bool()> Stop;
    } cases[] = {
        {"stopped", sound, 300000, [] { return true; }},
        {"overdue", sound, 1, {}},
        {"no workbook", garbage, 300000, {}},
    };
    for (const auto &c : cases) {
        // converted starts as "stale" so the test can check that each failure empties it instead
        // of leaving old bytes.
        std::string converted = "stale";
        error.clear();
        EXPECT_FALSE(ConvertToWorkbookPackage(c.Source, converted, error, c.TimeoutMs, c.Stop))
            << c.Name;
        EXPECT_FALSE(error.empty()) << c.Name;
        EXPECT_TRUE(converted.empty()) << c.Name;
    }
    std::string converted;
    // With the default timeout and no Stop, the sound source converts.
    EXPECT_TRUE(ConvertToWorkbookPackage(sound, converted, error)) << error;
    // The result starts with the zip local header signature, so it is a package, not the
    // old-format bytes.
    EXPECT_EQ(converted.rfind("PK\x03\x04", 0), 0u);
}

} // namespace
