// The argument buttons of a form in the per-user file, the form list of the
// tab "Аргументы" and the rules of its grid.
#include "settings/FunctionKeyArguments.h"

#include "core/CodePages.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "platform/ProfileFile.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

using namespace qdm;

namespace {

// Each test gets its own test::TempHome, and every file the tests save or read is REG.ini inside
// it, so rows written by one test are not read by another.
class FunctionKeyArgumentsTest : public ::testing::Test {
protected:
    std::string Path() const { return home.dir() + "REG.ini"; }
    // Reads the raw value of row n from the section "<form> Arguments" and returns "<missing>"
    // when that key is absent, so a test can tell a removed key from one stored with an empty
    // value.
    std::string Key(const std::string &form, int n) const
    {
        return ProfileFile(Path()).ReadString(form + " Arguments", std::to_string(n), "<missing>");
    }
    // Starts from EmptyArgumentRow so every field not set here keeps its empty value. Name and
    // comment are given in UTF-8 and converted to Windows-1251, the encoding that rows are
    // composed and compared in. Key and first argument are copied as given, which are ASCII in
    // these tests.
    static ArgumentRow Row(const char *key, const char *nameUtf8, const char *arg1 = "",
                           const char *commentUtf8 = "")
    {
        ArgumentRow r = EmptyArgumentRow();
        r.Key = key;
        r.Name = Utf8ToWin(nameUtf8);
        r.Arg1 = arg1;
        r.Comment = Utf8ToWin(commentUtf8);
        return r;
    }
    test::TempHome home;
};

} // namespace

TEST_F(FunctionKeyArgumentsTest, ARowIsStoredAtFixedPositionsInCodePage866)
{
    ArgumentRow r = Row("Shift-F5", "ПРИХОД", "01", "приход товаров");
    r.Default = "Да"_w;
    // Expected layout: the key in 9 columns, then the name, the first argument and an empty field
    // in 12 columns each, the default in 3 ("Да "), then the comment without padding.
    const std::string line = std::string("Shift-F5 ") + "ПРИХОД      "_w + "01          " +
                             std::string(12, ' ') + "Да "_w + "приход товаров"_w;
    EXPECT_EQ(ComposeArgumentLine(r), line);
    ASSERT_TRUE(SaveArguments(Path(), "BALANS", {r}));
    // The file stores row 1 as the composed line converted to code page 866, so its bytes differ
    // from the Windows-1251 line that ComposeArgumentLine returns.
    EXPECT_EQ(Key("BALANS", 1), WinToDos(line, 255));
    // Loading converts back from code page 866 and splits the line at the same fixed positions,
    // which gives back an equal row; another form's section has no rows.
    EXPECT_EQ(LoadArguments(Path(), "BALANS"), std::vector<ArgumentRow>{r});
    EXPECT_TRUE(LoadArguments(Path(), "OTHER").empty());
}

// The reader trims values: a row without a key keeps its fields in place.
TEST_F(FunctionKeyArgumentsTest, ARowWithoutAKeyComesBackWithItsFieldsInPlace)
{
    // The second row holds only a comment, so every fixed column before it is blank; equal rows
    // after the round trip show that blank leading columns do not shift later fields.
    const std::vector<ArgumentRow> rows = {Row("", "ПРИХОД", "01"), Row("", "", "", "только")};
    ASSERT_TRUE(SaveArguments(Path(), "BALANS", rows));
    EXPECT_EQ(LoadArguments(Path(), "BALANS"), rows);
}

TEST_F(FunctionKeyArgumentsTest, RowsAreNumberedWithoutGapsAndNoEarlierRowComesBack)
{
    ASSERT_TRUE(
        SaveArguments(Path(), "F", {Row("", "A"), Row("", "B"), Row("", "C"), Row("", "D")}));
    // B deleted (its row emptied) and the last row emptied.
    ASSERT_TRUE(SaveArguments(
        Path(), "F", {Row("", "A"), EmptyArgumentRow(), Row("", "C"), EmptyArgumentRow()}));
    const auto back = LoadArguments(Path(), "F");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].Name, "A");
    EXPECT_EQ(back[1].Name, "C");
    // Keys 3 and 4 written by the first save are removed, not left holding the old C and D.
    EXPECT_EQ(Key("F", 3), "<missing>");
    EXPECT_EQ(Key("F", 4), "<missing>");
}

TEST_F(FunctionKeyArgumentsTest, NoRowBeyondWhatIsReadBackIsWritten)
{
    std::vector<ArgumentRow> rows;
    // 300 rows are saved, but only keys 1 to 255 are written, which is as many as LoadArguments
    // reads back.
    for (int i = 1; i <= 300; ++i)
        rows.push_back(Row("", ("N" + std::to_string(i)).c_str()));
    ASSERT_TRUE(SaveArguments(Path(), "F", rows));
    EXPECT_NE(Key("F", 255), "<missing>");
    EXPECT_EQ(Key("F", 256), "<missing>");
    EXPECT_EQ(LoadArguments(Path(), "F").size(), 255u);
}

TEST_F(FunctionKeyArgumentsTest, EmptyRowsAndNamesAreNotStored)
{
    ArgumentRow yes = EmptyArgumentRow();
    yes.Default = "Да"_w;
    EXPECT_TRUE(IsEmptyArgumentRow(EmptyArgumentRow()));
    // A row whose only content is the default "Да" still counts as empty, so it is not stored; a
    // key alone is content.
    EXPECT_TRUE(IsEmptyArgumentRow(yes));
    EXPECT_FALSE(IsEmptyArgumentRow(Row("Shift-F1", "")));
    // An empty form name or an empty file path makes the save fail.
    EXPECT_FALSE(SaveArguments(Path(), "", {Row("", "A")}));
    EXPECT_FALSE(SaveArguments("", "F", {Row("", "A")}));
}

TEST(FunctionKeyArgumentForms, TheListShowsTheRegistryFormsWithoutTheGroups)
{
    Session S;
    S.ClearLoginTables();
    for (const auto &[name, caption] :
         std::vector<std::pair<std::string, std::string>>{{"ФОPМЫ"_w, "x"},
                                                          {"BALANS", "Баланс"_w},
                                                          {"PROTO", "p"},
                                                          {"ОБЩИЕ"_w, "x"},
                                                          {"LONGNAME9", "Длинное"_w},
                                                          {"FIRST", "x"},
                                                          {" ", "На клиенте"_w}})
        S.AppendFormsRegistryRow(name, caption);
    // Each entry is the form name padded to 8 columns, " * ", then the caption; a longer name such
    // as LONGNAME9 is not cut. PROTO, FIRST, ФОPМЫ and ОБЩИЕ give no entry of their own, and a
    // separator line of blanks appears between BALANS and LONGNAME9. The form " " becomes an entry
    // with a blank name.
    const std::vector<std::string> want = {
        "BALANS   * "_w + "Баланс"_w, std::string(8, ' ') + " * " + std::string(8, ' '),
        "LONGNAME9 * "_w + "Длинное"_w, "         * "_w + "На клиенте"_w};
    EXPECT_EQ(ArgumentFormListEntries(S), want);
    // FormNameOfEntry trims the padding, so a separator yields an empty name.
    EXPECT_EQ(FormNameOfEntry(want[0]), "BALANS");
    EXPECT_EQ(FormNameOfEntry(want[1]), "");
}

// A click on a separator line stands for the form above it; at the top of
// the list, for the one below it; with no form at all, for nothing.
TEST(FunctionKeyArgumentForms, AClickOnASeparatorFindsTheNearestForm)
{
    const std::string sep = std::string(8, ' ') + " * " + std::string(8, ' ');
    const std::vector<std::string> list = {sep, "A        * a", sep, "B        * b"};
    struct Case {
        int click;
        int entry;
    };
    // With the list sep, A, sep, B: clicks 0, 1 and 2 all give entry 1, click 3 gives entry 3, and
    // clicks outside the list (-1 and 4) give -1. A list of separators only also gives -1.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{2, 1}, Case{3, 3}, Case{-1, -1}, Case{4, -1}})
        EXPECT_EQ(FormEntryNear(list, c.click), c.entry) << c.click;
    EXPECT_EQ(FormEntryNear({sep, sep}, 1), -1);
}

TEST(FunctionKeyArgumentGrid, EachColumnKeepsItsTextWithinItsRule)
{
    struct Case {
        int column;
        std::string text, kept;
        bool beep;
    };
    const std::string long13 = "ABCDEFGHIJKLM";
    const std::string long251(251, 'x');
    // Named outside the list: clang 14 crashes (a compiler fault) on a
    // "..."_w literal that follows another element of an initializer list.
    const std::string yes = "Да"_w;
    // Column 1 keeps "Shift-F5" and empties a bare "F5" without reporting a cut. Columns 2 and 4
    // cut text to 12 characters and report Cut, column 3 keeps exactly 12, and column 6 cuts to
    // 250. Column 5 keeps "Да".
    for (const Case &c :
         {Case{1, "F5", "", false}, Case{1, "Shift-F5", "Shift-F5", false},
          Case{2, long13, long13.substr(0, 12), true},
          Case{3, "ABCDEFGHIJKL", "ABCDEFGHIJKL", false},
          Case{4, long13, long13.substr(0, 12), true},
          Case{6, long251, long251.substr(0, 250), true}, Case{5, yes, yes, false}}) {
        const CheckedArgumentCell checked = CheckArgumentCell(c.column, c.text);
        EXPECT_EQ(checked.Cut, c.beep) << c.column;
        EXPECT_EQ(checked.Text, c.kept) << c.column;
    }
    // Function key numbers map directly to text, including two-digit ones.
    EXPECT_EQ(ShiftFunctionKeyText(1), "Shift-F1");
    EXPECT_EQ(ShiftFunctionKeyText(12), "Shift-F12");
}
