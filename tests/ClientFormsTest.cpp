// The client forms: the scan of a directory tree into catalogue nodes and
// registry rows, and the request that opens a form.
#include "mainwindow/ClientForms.h"

#include "core/CodePages.h"
#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace qdm;
namespace fs = std::filesystem;

namespace {

// A directory of client forms on a case-sensitive file system: forms with
// names in mixed case (one Cyrillic), a form without a caption, nested
// directories, an empty one, a directory whose own name ends in ".rpt",
// links back up the tree, a dangling link named like a form and a file
// that is no form.
class ClientFormsScanTest : public ::testing::Test {
protected:
    ClientFormsScanTest()
    {
        S.ClearLoginTables();
        Write("Balans.rpt", WinToDos("XX*  Баланс за период  \r\nLINE 2\r\n"_w, 255));
        Write("zeta.RPT", "*Zeta");
        Write("NoStar.rpt", "no caption here\r\n");
        Write("notes.txt", "*Not a form\r\n");
        Write("Касса.rpt", WinToDos("*Касса\r\n"_w, 255));
        Write("Sub/Inner.Rpt", "*Inner\r\n");
        Write("Sub/Deep/x.rpt", "*X\r\n");
        Write("old.rpt/Kept.rpt", WinToDos("*Kept\r\nтело формы\r\n"_w, 255));
        fs::create_directories(root() / "Empty");
        fs::create_directory_symlink(".", root() / "loop");
        fs::create_directory_symlink("..", root() / "Sub" / "up");
        fs::create_symlink("missing.rpt", root() / "broken.rpt");
    }
    fs::path root() const { return dir.path() / "Forms"; }
    void Write(const std::string &name, const std::string &bytes) const
    {
        const fs::path p = root() / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    std::string RootText() const { return Utf8ToWin(root().string()) + "/"; }
    static std::vector<std::string> Texts(const ClientFormsNode &n)
    {
        std::vector<std::string> t;
        for (const ClientFormsNode &c : n.Children)
            t.push_back(WinToUtf8(c.Text));
        return t;
    }
    static const ClientFormsNode *Child(const ClientFormsNode &n, const char *utf8)
    {
        for (const ClientFormsNode &c : n.Children)
            if (WinToUtf8(c.Text) == utf8)
                return &c;
        return nullptr;
    }

    test::TempDir dir;
    Session S;
};

} // namespace

TEST_F(ClientFormsScanTest, NodesAndRegistryRowsFollowTheTreeInNameOrder)
{
    ClientFormsNode top;
    const UserMessages reports = ScanClientForms(S, top, RootText());

    // Directories in name order, each scanned before the next entry; links
    // to directories not followed, so the loops end; the text file left out.
    EXPECT_EQ(Texts(top), (std::vector<std::string>{"Баланс за период", "Empty", "", "Sub",
                                                    "old.rpt", "Zeta", "Касса"}));
    const ClientFormsNode *sub = Child(top, "Sub");
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->IsForm());
    EXPECT_EQ(Texts(*sub), (std::vector<std::string>{"Deep", "Inner"}));
    EXPECT_EQ(Texts(sub->Children[0]), std::vector<std::string>{"X"});
    EXPECT_TRUE(Child(top, "Empty")->Children.empty());
    // A directory named like a form is scanned as a directory.
    EXPECT_EQ(Texts(*Child(top, "old.rpt")), std::vector<std::string>{"Kept"});

    // Each form keeps its file as the file system spells it.
    EXPECT_EQ(Child(top, "Баланс за период")->FilePath, (root() / "Balans.rpt").string());
    EXPECT_EQ(Child(*sub, "Inner")->FilePath, (root() / "Sub" / "Inner.Rpt").string());

    std::vector<std::pair<std::string, std::string>> rows;
    for (int i = BuiltInForms; i < S.FormsCount; ++i)
        rows.emplace_back(WinToUtf8(S.FormsRegistry[std::size_t(i)].Name),
                          WinToUtf8(S.FormsRegistry[std::size_t(i)].Caption));
    EXPECT_EQ(rows,
              (std::vector<std::pair<std::string, std::string>>{{"BALANS", "Баланс за период"},
                                                                {"NOSTAR", ""},
                                                                {"X", "X"},
                                                                {"INNER", "Inner"},
                                                                {"KEPT", "Kept"},
                                                                {"ZETA", "Zeta"},
                                                                {"КАССА", "Касса"}}));

    // The dangling link named like a form is reported and left out, and so
    // is the directory named like one, which is also tried as a form; the
    // scan goes on.
    ASSERT_EQ(
        test::TextsUtf8(reports),
        (std::vector<std::string>{"Ошибка!\r\nНе могу загрузить форму на клиенте broken.rpt\r\n",
                                  "Ошибка!\r\nНе могу загрузить форму на клиенте old.rpt\r\n"}));
    EXPECT_EQ(reports[0].Kind, BoxKind::Error);
}

TEST_F(ClientFormsScanTest, TheDirectoryIsFoundWhateverItsCaseAndSeparators)
{
    ClientFormsNode top;
    std::string dirText = RootText();
    dirText.replace(dirText.size() - 6, 5, "FORMS");
    std::replace(dirText.begin(), dirText.end(), '/', '\\');
    EXPECT_EQ(ScanClientForms(S, top, dirText).size(), 2u); // broken.rpt and old.rpt
    EXPECT_EQ(top.Children.size(), 7u);

    ClientFormsNode none;
    EXPECT_TRUE(ScanClientForms(S, none, RootText() + "nowhere/").empty());
    EXPECT_TRUE(ScanClientForms(S, none, "").empty());
    EXPECT_TRUE(none.Children.empty());
}

// Once the registry is full a form still gets its node, but no row: its
// page is captioned as an unknown form.
TEST_F(ClientFormsScanTest, AFullRegistryTakesNoFurtherRows)
{
    while (S.FormsCount < RegistryRows - 1)
        S.AppendFormsRegistryRow("F" + std::to_string(S.FormsCount), "c");
    ClientFormsNode top;
    ScanClientForms(S, top, RootText());
    EXPECT_EQ(S.FormsCount, RegistryRows);
    EXPECT_EQ(S.FormsRegistry[RegistryRows - 1].Name, "BALANS");
    EXPECT_EQ(Texts(top).size(), 7u);
    EXPECT_EQ(S.FormCaptionByName("ZETA"), "TEMP~~~");
}

// The form is read from its own file; only the name sent is upper-cased,
// and the extension alone is cut (not a directory's ".rpt"). The file's
// code page 866 becomes program text, which the link turns back on the
// wire.
TEST_F(ClientFormsScanTest, TheRequestCarriesTheUpperCasedNameAndTheFilesText)
{
    ClientFormsNode top;
    ScanClientForms(S, top, RootText());
    const std::string kept = (root() / "old.rpt" / "Kept.rpt").string();
    const std::string name = UpperCaseWin(Utf8ToWin((root() / "old.rpt" / "Kept").string()));
    EXPECT_EQ(ClientFormServerName(kept), name);
    EXPECT_EQ(ClientFormOpenRequest(kept).Request, "G " + name + "\r\n*Kept\r\nтело формы\r\n"_w);
    EXPECT_FALSE(ClientFormOpenRequest(kept).Failure);
    EXPECT_EQ(S.FormCaptionByName(name), "Kept");

    // A last line without its break gains one.
    const std::string zeta = (root() / "zeta.RPT").string();
    EXPECT_EQ(ClientFormOpenRequest(zeta).Request.substr(ClientFormServerName(zeta).size() + 2),
              "\r\n*Zeta\r\n");
    EXPECT_EQ(ClientFormServerName((root() / "Касса.rpt").string()).substr(RootText().size()),
              "КАССА"_w);

    // A form gone since the scan is reported, and nothing is sent.
    fs::remove(root() / "zeta.RPT");
    const ClientFormOpening gone = ClientFormOpenRequest(zeta);
    EXPECT_EQ(gone.Request, "");
    ASSERT_TRUE(gone.Failure);
    EXPECT_EQ(
        test::TextsUtf8({*gone.Failure}),
        std::vector<std::string>{"Ошибка!\r\nНе могу загрузить форму на клиенте zeta.RPT\r\n"});
}

TEST(ClientFormText, CaptionsAndFormNames)
{
    struct Case {
        const char *line;
        const char *caption; // UTF-8
    };
    for (const Case &c : {Case{"XX*Title\r\n", "Title"}, Case{"*  spaced  \n", "spaced"},
                          Case{"no star\r\n", ""}, Case{"a*b*c", "b*c"}, Case{"*", ""}})
        EXPECT_EQ(WinToUtf8(ClientFormCaption(c.line)), c.caption) << c.line;
    // Code page 866 on the line, box drawing and all.
    EXPECT_EQ(ClientFormCaption(WinToDos("*Обороты"_w, 255)), "Обороты"_w);

    for (const char *name : {"a.rpt", "A.RPT", "b.Rpt", "x.rpt.rpt"})
        EXPECT_TRUE(IsClientFormFileName(name)) << name;
    for (const char *name : {".rpt", "a.rp", "a.rpt.txt", "rpt", "a_rpt"})
        EXPECT_FALSE(IsClientFormFileName(name)) << name;
    EXPECT_EQ(ClientFormRegistryName("x.rpt.rpt"), "X.RPT");
    EXPECT_EQ(ClientFormRegistryName("Баланс.rpt"), "БАЛАНС"_w);
}
