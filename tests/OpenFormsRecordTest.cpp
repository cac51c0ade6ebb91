// The record of the open form pages in the per-user file.
#include "settings/OpenFormsRecord.h"

#include "core/CodePages.h"
#include "core/Win1251.h"
#include "platform/ProfileFile.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

using namespace qdm;

namespace {

std::string Path(const test::TempHome &home)
{
    return home.dir() + "REG.ini";
}

} // namespace

TEST(OpenFormsRecord, PagesComeBackAsWrittenInCodePage866)
{
    test::TempHome home;
    const std::vector<SavedFormPage> pages = {
        {"* Журнал операций *"_w, "J O MC=1,1 1,1 USER=REG", ""},
        {"Баланс"_w, "R BALANS\xB7", "* Журнал операций *"_w}};
    ASSERT_TRUE(WriteOpenFormsRecord(Path(home), pages, 1));
    EXPECT_EQ(ProfileFile(Path(home)).ReadString("OpenForms", "FormHint1", ""),
              WinToDos("R BALANS\xB7", 255));
    const OpenFormsRecord r = ReadOpenFormsRecord(Path(home));
    EXPECT_EQ(r.Count, 2);
    EXPECT_EQ(r.Active, 1);
    EXPECT_EQ(r.Pages, pages);
}

// A client form's request holds the whole form after its first line; one
// line of the file keeps the first line, and the next line of the form
// never becomes a line of the file.
TEST(OpenFormsRecord, ARequestOfSeveralLinesKeepsItsFirstLine)
{
    test::TempHome home;
    const std::string request = "G /FORMS/BALANS\r\nXX*Баланс\r\n[Regimes]\r\nTimeoutValue=0\r\n"_w;
    ASSERT_TRUE(WriteOpenFormsRecord(Path(home), {{"Баланс"_w, request, ""}}, 0));
    EXPECT_EQ(ReadOpenFormsRecord(Path(home)).Pages.at(0).Hint, "G /FORMS/BALANS");
    EXPECT_FALSE(ProfileFile(Path(home)).SectionExists("Regimes"));
}

TEST(OpenFormsRecord, MissingKeysReadAsTheirDefaults)
{
    test::TempHome home;
    EXPECT_EQ(ReadOpenFormsRecord(Path(home)).Count, -1);
    EXPECT_EQ(ReadOpenFormsRecord(Path(home)).Active, -1);
    home.writeFile("REG.ini", "[OpenForms]\r\nCount=2\r\nFormCaption0=A\r\nFormHint0=R A\r\n");
    const OpenFormsRecord r = ReadOpenFormsRecord(Path(home));
    ASSERT_EQ(r.Pages.size(), 2u);
    EXPECT_EQ(r.Active, -1);
    EXPECT_EQ(r.Pages[1], (SavedFormPage{"-", "-", ""}));
    // A count that no page control holds is read no further.
    home.writeFile("REG.ini", "[OpenForms]\r\nCount=2000000000\r\n");
    EXPECT_EQ(ReadOpenFormsRecord(Path(home)).Pages.size(), 1000u);
}

TEST(OpenFormsRecord, TheFormNameOfASavedRequest)
{
    struct Case {
        const char *hint, *name;
    };
    for (const Case &c : {Case{"R PLAN\xB7"
                               "ANSWERS\xB7",
                               "PLAN"},
                          Case{"R BALANS", "BALANS"}, Case{"R  X \xB7", "X"},
                          Case{"G /F/LONGFORMNAME\r\nTEXT", "/F/LONGFORMNAME"}, Case{"T", "T"},
                          Case{"R \xB7", "R \xB7"}})
        EXPECT_EQ(SavedFormName(c.hint), c.name) << c.hint;
}
