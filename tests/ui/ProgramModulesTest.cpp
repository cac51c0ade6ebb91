// The modules the client loads on first use (core/ProgramModules.h), loaded
// as the program loads them: the real printing module prints, the real
// workbook module fills; a module that is missing, broken or of another
// build makes the program say in Russian that printing or the workbook
// filling is not available and why, and print or fill nothing.
#include "core/ProgramModules.h"

#include "RecordingCommandDesktop.h"
#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "printing/TStringsPrintJob.h"
#include "printing/ui/SystemPrinter.h"
#include "reports/WorkbookFilling.h"
#include "reports/ui/WorkbookExport.h"
#include "support/CupsServer.h"
#include "support/FileBytes.h"
#include "support/PdfTools.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"
#include "support/WorkbookFiles.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace qdm;
using namespace qdm::test;
namespace fs = std::filesystem;

namespace {

const char kTitleRow[] = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Title</t></is></c></row>)";

// No printer installed (no CUPS server answers): the module's printer is
// the PDF printer standing in, which writes to the home and says so.
TEST(ProgramModules, ThePrintingModulePrintsAsTheProgramLoadsIt)
{
    std::string why;
    if (!PdfToolsAvailable(why))
        GTEST_SKIP() << why;
    TempHome home;
    ScriptedDialogs dialogs;
    PointCupsClientsAt((home.path() / "no-cups.sock").string());
    std::unique_ptr<WindowPrinter> printer = MakeSystemPrinter(nullptr, QDM_MODULE_DIR);
    ASSERT_TRUE(printer->Available());
    printer->SetDialogs(&dialogs);
    TStringsPrintJob job(*printer);
    job.SetStrings({"Итого"_w});
    EXPECT_TRUE(job.Print());
    PointCupsClientsAt({});
    const std::string file = (home.path() / "qdmprint.pdf").string();
    if (!fs::exists(file))
        GTEST_SKIP() << "a printer is installed where no CUPS server should answer";
    EXPECT_EQ(PdfPageLines(file, 1), std::vector<std::string>{"Итого"});
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_NE(dialogs.shown()[0].text.find("qdmprint.pdf"), std::string::npos);
}

TEST(ProgramModules, TheWorkbookModuleFillsAsTheProgramLoadsIt)
{
    const ModuleLoad<PackageFiller> loaded = LoadWorkbookFiller(QDM_MODULE_DIR);
    const PackageFiller fill = loaded.Found;
    ASSERT_NE(fill, nullptr) << WinToUtf8(loaded.Why);
    std::string out, error;
    std::vector<std::string> refused;
    ASSERT_TRUE(fill(OneSheetWorkbook(kTitleRow), {{2, 2, ClassifyValue("12.5")}}, out, refused,
                     error, PackageLimits{}, nullptr))
        << WinToUtf8(error);
    TempDir dir;
    WriteFileBytes(dir.path() / "filled.xlsx", out);
    const std::string xml = FirstSheetXml(dir.path() / "filled.xlsx");
    EXPECT_NE(xml.find("<t>Title</t>"), std::string::npos) << xml;
    EXPECT_NE(xml.find(R"(<c r="B2"><v>12.5</v></c>)"), std::string::npos) << xml;
}

// Each way a module fails to load, with what the user reads about it.
TEST(ProgramModules, AModuleThatDoesNotLoadIsSaidAndNothingIsPrintedOrFilled)
{
    TempDir dir;
    const fs::path empty = dir.path() / "empty";
    const fs::path broken = dir.path() / "broken";
    const fs::path other = dir.path() / "other";
    for (const fs::path &d : {empty, broken, other})
        fs::create_directories(d);
    WriteFileBytes(broken / kPrintModuleFile, "not a shared object");
    WriteFileBytes(broken / kWorkbookModuleFile, "not a shared object");
    // A module of another interface: each file holds the other's entry.
    fs::copy_file(fs::path(QDM_MODULE_DIR) / kWorkbookModuleFile, other / kPrintModuleFile);
    fs::copy_file(fs::path(QDM_MODULE_DIR) / kPrintModuleFile, other / kWorkbookModuleFile);
    const struct {
        fs::path Directory;
        const char *Reason;
    } cases[] = {
        {empty, "нет файла "},
        {broken, " не загружается: "},
        {other, " не того выпуска: в нем нет qdm_"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Directory.string());
        ScriptedDialogs dialogs;
        std::unique_ptr<WindowPrinter> printer = MakeSystemPrinter(nullptr, c.Directory.string());
        printer->SetDialogs(&dialogs);
        EXPECT_FALSE(printer->Available());
        TStringsPrintJob job(*printer);
        job.SetStrings({"Итого"_w});
        EXPECT_FALSE(job.Print());
        EXPECT_FALSE(printer->PrintDialog(1, 1).has_value());
        EXPECT_FALSE(printer->PrinterSetupDialog());
        const std::vector<std::string> said = dialogs.shownTextsUtf8();
        ASSERT_EQ(said.size(), 3u) << ::testing::PrintToString(said);
        for (const std::string &text : said) {
            EXPECT_NE(text.find("Печать недоступна: "), std::string::npos) << text;
            EXPECT_NE(text.find(c.Reason), std::string::npos) << text;
            EXPECT_NE(text.find(kPrintModuleFile), std::string::npos) << text;
        }

        const ModuleLoad<PackageFiller> loaded = LoadWorkbookFiller(c.Directory.string());
        const std::string &why = loaded.Why;
        EXPECT_EQ(loaded.Found, nullptr);
        EXPECT_NE(WinToUtf8(why).find(c.Reason), std::string::npos) << WinToUtf8(why);
        EXPECT_NE(why.find(kWorkbookModuleFile), std::string::npos) << WinToUtf8(why);
    }
}

// The export as the program runs it, from a test program beside which no
// module lies: one box says why, no copy is made, nothing is opened.
TEST(ProgramModules, WithoutTheWorkbookModuleTheExportSaysSoAndFillsNothing)
{
    ASSERT_FALSE(fs::exists(fs::path(ProgramDirectory()) / kWorkbookModuleFile));
    TempHome home;
    Session S;
    ScriptedDialogs dialogs{S};
    RecordingCommandDesktop desktop;
    const fs::path book = fs::path(ExeDir) / "workbooks" / "a.xlsx";
    fs::create_directories(book.parent_path());
    WriteFileBytes(book, OneSheetWorkbook(kTitleRow));
    ExportExcelBlocks(S, desktop, "DDE EXCEL BEGIN a.xlsx\r\n1,1,5\r\nDDE EXCEL END\r\n");
    const std::vector<std::string> said = dialogs.shownTextsUtf8();
    ASSERT_EQ(said.size(), 1u) << ::testing::PrintToString(said);
    EXPECT_EQ(dialogs.shown()[0].kind, BoxKind::Error);
    EXPECT_NE(said[0].find("Заполнение книг Excel недоступно: нет файла "), std::string::npos)
        << said[0];
    EXPECT_NE(said[0].find(kWorkbookModuleFile), std::string::npos) << said[0];
    EXPECT_TRUE(desktop.opened.empty());
    EXPECT_FALSE(fs::exists(fs::path(ExeDir) / "filled"));
}

} // namespace
