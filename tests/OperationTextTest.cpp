/*
 * Checks how the editor's state and grid are composed into the text sent to register an operation,
 * and which inputs are refused with a message. The fixture builds a grid for a kind from its entry
 * columns, fills the cells by heading from UTF-8 pairs, and can drop one column. The editor state
 * carries position, a fixed date, the kind path and the comment. The cases cover the line form,
 * the brace lines that wrap more than one row, and 25-character comment slices. They also cover
 * row marks and a round trip from opened lines back to composed text.
 */
#include "journal/OperationText.h"

#include "core/Win1251.h"
#include "journal/OperationEntry.h"
#include "journal/OperationTreeLoader.h"
#include "support/OperationTexts.h"

#include <gtest/gtest.h>

using namespace qdm;
using namespace std::chrono;
using qdm::test::Wire;

namespace {

// Cells of one row by column heading; heading "" is the row mark.
using RowCells = std::vector<std::pair<const char *, const char *>>;

class OperationTextTest : public ::testing::Test {
protected:
    // The path is converted to Win-1251 before the lookup, since tree texts are compared in that
    // form; a missing kind is reported as a test failure.
    const OperationTreeNode &Kind(const std::vector<std::string> &utf8Path) const
    {
        std::vector<std::string> path;
        for (const auto &p : utf8Path)
            path.push_back(Utf8ToWin(p));
        const OperationTreeNode *n = FindNodeByTexts(m_tree.Tree, path);
        EXPECT_NE(n, nullptr);
        return *n;
    }

    // The editor's grid for the kind, rows filled by heading.
    EntryGrid Grid(const std::vector<std::string> &kindPath, const std::vector<RowCells> &rows,
                   const char *dropColumn = nullptr) const
    {
        EntryGrid g;
        // No title callback is given, so headings are the plain keys that the RowCells pairs name.
        g.Columns = EntryColumnsFor(Kind(kindPath), nullptr);
        // Dropping a column leaves one of the kind's fields without a cell, as the payroll case
        // does with ПРОЧЕЕ.
        if (dropColumn)
            std::erase_if(g.Columns,
                          [&](const EntryColumn &c) { return c.Heading == Utf8ToWin(dropColumn); });
        for (size_t r = 0; r < rows.size(); ++r) {
            std::vector<std::string> cells(g.Columns.size());
            // Column 0 gets the one-based row number unless a pair for heading "" overwrites it,
            // which is how cases mark rows X or N.
            cells[0] = std::to_string(r + 1);
            // Every pair is matched against every heading. A heading the kind lacks is ignored,
            // and a later pair for the same heading overwrites an earlier one.
            for (const auto &[heading, value] : rows[r])
                for (size_t c = 0; c < g.Columns.size(); ++c)
                    if (g.Columns[c].Heading == Utf8ToWin(heading))
                        cells[c] = Wire(value);
            g.Rows.push_back(cells);
        }
        return g;
    }

    OperationEditorState Editor(const std::vector<std::string> &kindPath,
                                const std::string &utf8Comment = "", int position = 0) const
    {
        OperationEditorState e;
        e.Position = position;
        // A fixed date, so every expected line reads DC=5 MC=3.
        e.Date = 2026y / March / 5;
        for (const auto &p : kindPath)
            e.KindPath.push_back(Utf8ToWin(p));
        // The comment goes through Wire like the cells, so its text reaches the composer in the
        // same form.
        e.Comment = Wire(utf8Comment);
        return e;
    }

    TreeLoadResult m_tree = LoadOperationTree(test::DemoTreeText());
};

const std::vector<std::string> kIncome = {"Касса", "Приход наличных"};
const std::vector<std::string> kGoods = {"Склад", "Склад получатель", "Поступление товара"};
const std::vector<std::string> kPayroll = {"Зарплата", "Начисление"};
// The composer sends only the first word of a cell, so this debit answer goes out as ^50.
const RowCells kIncomeRow = {{"Сумма", "100.00"}, {"ДЕБЕТ", "50 Касса"}, {"КРЕДИТ", "51"}};

} // namespace

TEST_F(OperationTextTest, ComposesRowsGroupsPairsFieldsAndComments)
{
    struct Case {
        const char *name;
        std::vector<std::string> kind;
        std::vector<RowCells> rows;
        const char *comment;
        int position;
        const char *dropColumn;
        const char *text;
    };
    // Sixty characters: two full 25-character slices and a last slice of ten.
    const std::string sixty = "0123456789012345678901234abcdefghijklmnopqrstuvwxyABCDEFGHIJ";
    // Each composed line ends with |. More than one row is wrapped in a { line counting all rows
    // and a } line with amount 0.00. A row marked X is counted but sends no line. The amount has a
    // blank on each side, so an empty one leaves three blanks.
    const Case cases[] = {
        {"one row, first words of cells",
         kIncome,
         {kIncomeRow},
         "Взнос",
         0,
         nullptr,
         "O PD=0 DC=5 MC=3  100.00 ·Касса·Приход наличных·^50·^51···Взнос·|"},
        {"two rows, one marked X: braces count both",
         kIncome,
         {{{"", "X"}, {"Сумма", "1"}, {"ДЕБЕТ", "50"}, {"КРЕДИТ", "51"}},
          {{"Сумма", "5"}, {"ДЕБЕТ", "50"}, {"КРЕДИТ", "62"}}},
         "",
         0,
         nullptr,
         "O PD=0 DC=5 MC=3 2 ·{····|"
         "O PD=0 DC=5 MC=3  5 ·Касса·Приход наличных·^50·^62····|"
         "O PD=0 DC=5 MC=3 0.00 ·}····|"},
        {"question pair sends the first word of the answer",
         kGoods,
         {{{"Сумма", "35000"},
           {"Склад получатель", " Основной склад "},
           {"ДЕБЕТ", "41"},
           {"КРЕДИТ", "60"}}},
         "",
         1,
         nullptr,
         "O PD=1 DC=5 MC=3  35000 ·Склад··Склад получатель·Основной·Поступление товара·^41·^60"
         "····|"},
        {"no amount: three blanks; a field without column",
         kPayroll,
         {{{"ДЕБЕТ", "26"}, {"КРЕДИТ", "70"}}},
         "",
         -1,
         "ПРОЧЕЕ",
         "O PD=-1 DC=5 MC=3   ·Зарплата·Начисление·^26·^70·^---...---····|"},
        {"blank amount of a kind with amount",
         kIncome,
         {{{"Сумма", "  "}, {"ДЕБЕТ", "50"}, {"КРЕДИТ", "51"}}},
         "",
         0,
         nullptr,
         "O PD=0 DC=5 MC=3   ·Касса·Приход наличных·^50·^51····|"},
        {"comment spread 25 characters to a line",
         kIncome,
         {kIncomeRow, kIncomeRow, kIncomeRow},
         sixty.c_str(),
         0,
         nullptr,
         "O PD=0 DC=5 MC=3 3 ·{····|"
         "O PD=0 DC=5 MC=3  100.00 ·Касса·Приход наличных·^50·^51···0123456789012345678901234·|"
         "O PD=0 DC=5 MC=3  100.00 ·Касса·Приход наличных·^50·^51···abcdefghijklmnopqrstuvwxy·|"
         "O PD=0 DC=5 MC=3  100.00 ·Касса·Приход наличных·^50·^51···ABCDEFGHIJ·|"
         "O PD=0 DC=5 MC=3 0.00 ·}····|"},
        {"an amount that is no number goes as typed: the server judges it",
         kIncome,
         {{{"Сумма", "12,50"}, {"ДЕБЕТ", "50"}, {"КРЕДИТ", "51"}}},
         "",
         0,
         nullptr,
         "O PD=0 DC=5 MC=3  12,50 ·Касса·Приход наличных·^50·^51····|"},
        {"line breaks of the comment travel as &D&A",
         kIncome,
         {kIncomeRow},
         "a|b\nc",
         0,
         nullptr,
         "O PD=0 DC=5 MC=3  100.00 ·Касса·Приход наличных·^50·^51···a&D&Ab&D&Ac·|"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case composes from a fresh editor state and grid built from its own fields.
        const ComposedOperation r = ComposeOperationText(
            m_tree.Tree, Editor(c.kind, c.comment, c.position), Grid(c.kind, c.rows, c.dropColumn));
        // On another status the message is printed to explain why.
        EXPECT_EQ(r.Status, ComposeStatus::Composed) << WinToUtf8(r.Message);
        // Both sides are compared in UTF-8 so a mismatch prints readably.
        EXPECT_EQ(WinToUtf8(r.Text), WinToUtf8(Wire(c.text)));
    }
}

TEST_F(OperationTextTest, RefusesWhatCannotBeSentWithAMessage)
{
    struct Case {
        const char *name;
        std::vector<std::string> kind;
        RowCells row;
        std::string comment;
        const char *message; // a piece of the message
    };
    // Twenty-six characters, one more than a single row's 25-character slice, so the message is
    // expected to name 26.
    const std::string longComment(26, 'z');
    // Each case expects refusal, empty text and a message containing the given piece, mostly the
    // heading of the offending column.
    const Case cases[] = {
        {"question without answer",
         kGoods,
         {{"Сумма", "1"}, {"ДЕБЕТ", "41"}, {"КРЕДИТ", "60"}},
         "",
         "Ответ на вопрос Склад получатель не найден."},
        {"field without value",
         kIncome,
         {{"Сумма", "1"}, {"ДЕБЕТ", "50"}},
         "",
         "Ответ на вопрос КРЕДИТ не найден."},
        {"middle dot in a cell",
         kIncome,
         {{"Сумма", "1"}, {"ДЕБЕТ", "5·0"}, {"КРЕДИТ", "51"}},
         "",
         "ДЕБЕТ"},
        {"line break in a cell",
         kIncome,
         {{"Сумма", "1"}, {"ДЕБЕТ", "50|51"}, {"КРЕДИТ", "51"}},
         "",
         "ДЕБЕТ"},
        {"field mark in a cell",
         kIncome,
         {{"Сумма", "1"}, {"ДЕБЕТ", "50"}, {"КРЕДИТ", "^51"}},
         "",
         "КРЕДИТ"},
        {"field mark in a question answer",
         kGoods,
         {{"Сумма", "1"}, {"Склад получатель", "^1"}, {"ДЕБЕТ", "41"}, {"КРЕДИТ", "60"}},
         "",
         "Склад получатель"},
        // The server reads the head's last word as the amount: "1 000"
        // would be registered as 000.
        {"amount with a blank inside",
         kIncome,
         {{"Сумма", "1 000"}, {"ДЕБЕТ", "50"}, {"КРЕДИТ", "51"}},
         "",
         "1 000"},
        {"middle dot in the comment", kIncome, kIncomeRow, "a·b", "комментарии"},
        {"field mark in the comment", kIncome, kIncomeRow, "a^b", "комментарии"},
        // The description of composing sends the first 25 characters of
        // the comment per line and drops the rest: the user's comment would
        // be registered cut without a word. Refused instead.
        {"comment longer than its lines", kIncome, kIncomeRow, longComment, "26"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ComposedOperation r =
            ComposeOperationText(m_tree.Tree, Editor(c.kind, c.comment), Grid(c.kind, {c.row}));
        EXPECT_EQ(r.Status, ComposeStatus::Refused);
        EXPECT_EQ(r.Text, "");
        EXPECT_NE(WinToUtf8(r.Message).find(c.message), std::string::npos) << WinToUtf8(r.Message);
    }
}

TEST_F(OperationTextTest, AKindNoLongerInTheTreeIsRefused)
{
    const EntryGrid grid = Grid(kIncome, {kIncomeRow});
    // The reloaded tree still has Касса but no Приход наличных, so the editor's kind path no
    // longer leads to a node, though the grid was built from the old tree.
    const TreeLoadResult reloaded = LoadOperationTree(Wire("План|>Касса|>>Расход|"));
    const ComposedOperation r = ComposeOperationText(reloaded.Tree, Editor(kIncome), grid);
    EXPECT_EQ(r.Status, ComposeStatus::Refused);
    EXPECT_EQ(r.Text, "");
    EXPECT_FALSE(r.Message.empty());
}

TEST_F(OperationTextTest, NothingToRegisterIsEmptyNotAText)
{
    // A grid without rows is Empty with no text.
    const ComposedOperation none =
        ComposeOperationText(m_tree.Tree, Editor(kIncome), Grid(kIncome, {}));
    EXPECT_EQ(none.Status, ComposeStatus::Empty);
    EXPECT_EQ(none.Text, "");
    RowCells marked = kIncomeRow;
    marked.push_back({"", "X"});
    // A single row marked X sends nothing either; here a message is also expected.
    const ComposedOperation oneMarked =
        ComposeOperationText(m_tree.Tree, Editor(kIncome), Grid(kIncome, {marked}));
    EXPECT_EQ(oneMarked.Status, ComposeStatus::Empty);
    EXPECT_EQ(oneMarked.Text, "");
    EXPECT_FALSE(oneMarked.Message.empty());
}

// Rows all marked "X" leave the group's brace lines, the count taking in
// every row; the comment has no line to go with.
TEST_F(OperationTextTest, RowsAllMarkedLeaveTheBraceLines)
{
    RowCells marked = kIncomeRow;
    marked.push_back({"", "X"});
    // With two rows the braces are still written although both are marked, so the result is
    // Composed rather than Empty as with one marked row.
    const ComposedOperation r = ComposeOperationText(m_tree.Tree, Editor(kIncome, "Взнос"),
                                                     Grid(kIncome, {marked, marked}));
    EXPECT_EQ(r.Status, ComposeStatus::Composed) << WinToUtf8(r.Message);
    EXPECT_EQ(r.Text, Wire("O PD=0 DC=5 MC=3 2 ·{····|O PD=0 DC=5 MC=3 0.00 ·}····|"));
    EXPECT_EQ(r.RowMarks, (std::vector<std::string>{"X", "X"}));
}

TEST_F(OperationTextTest, SentRowsGetTheirNumbersAsMarks)
{
    RowCells appended = kIncomeRow;
    appended.push_back({"", "N"});
    RowCells marked = kIncomeRow;
    marked.push_back({"", "X"});
    // Three rows: one marked N, one marked X and one unmarked.
    const ComposedOperation r = ComposeOperationText(m_tree.Tree, Editor(kIncome),
                                                     Grid(kIncome, {appended, marked, kIncomeRow}));
    ASSERT_EQ(r.Status, ComposeStatus::Composed);
    // Each sent row takes its one-based row number as its mark, replacing N; the X row keeps X.
    EXPECT_EQ(r.RowMarks, (std::vector<std::string>{"1", "X", "3"}));
}

// Opening the lines of a group in the editor and composing them again gives
// the same lines, wrapped in the group's braces.
TEST_F(OperationTextTest, OpenedLinesComposeBackToTheSameLines)
{
    // Two lines of the goods kind at position 1 dated 05.03. The first has a 25-character comment
    // and the second has &D&A inside its comment.
    const std::vector<std::string> lines = {
        Wire("O PD=1 DC=05 MC=03 100.00·Склад··Склад получатель·Основной·Поступление товара·^41·"
             "^60···0123456789012345678901234·REG·0503101010·ABAA-001"),
        Wire("O PD=1 DC=05 MC=03 25.5·Склад··Склад получатель·Дальний·Поступление товара·^41·"
             "^62···конец&D&Aстроки·REG·0503101010·ABAA-002"),
    };
    const OpenedOperation opened =
        OpenOperationRows(Kind(kGoods), lines, m_tree.Tree, test::TestDefaults(), nullptr);
    EXPECT_EQ(opened.Position, 1);
    EXPECT_EQ(opened.Date.Date, 2026y / March / 5);
    // Opening joins the two comment pieces and turns &D&A into CR LF.
    EXPECT_EQ(opened.Comment, "0123456789012345678901234конец\r\nстроки"_w);
    ASSERT_EQ(opened.Grid.Rows.size(), 2u);
    // Cell takes the column and a one-based row: the last column of the second row holds that
    // line's key.
    EXPECT_EQ(opened.Grid.Cell(static_cast<int>(opened.Grid.Columns.size()) - 1, 2), "ABAA-002");

    // The editor is rebuilt from what opening returned: position, date and comment.
    OperationEditorState editor = Editor(kGoods, "", opened.Position);
    editor.Date = opened.Date.Date;
    editor.Comment = opened.Comment;
    const ComposedOperation r = ComposeOperationText(m_tree.Tree, editor, opened.Grid);
    ASSERT_EQ(r.Status, ComposeStatus::Composed) << WinToUtf8(r.Message);
    // The composed lines leave out operator, stamp and key and write day 5 without its leading
    // zero. They keep the amount as opened (25.5) and spread the comment again in 25-character
    // slices, with &D&A back in the second.
    EXPECT_EQ(WinToUtf8(r.Text),
              WinToUtf8(Wire("O PD=1 DC=5 MC=3 2 ·{····|"
                             "O PD=1 DC=5 MC=3  100.00 ·Склад··Склад получатель·Основной·"
                             "Поступление товара·^41·^60···0123456789012345678901234·|"
                             "O PD=1 DC=5 MC=3  25.5 ·Склад··Склад получатель·Дальний·"
                             "Поступление товара·^41·^62···конец&D&Aстроки·|"
                             "O PD=1 DC=5 MC=3 0.00 ·}····|")));
}

TEST(TravellingComment, WritesEveryLineBreakAsDA)
{
    // CR LF, a lone LF and a lone CR each become one &D&A.
    EXPECT_EQ(TravellingComment("a\r\nb\nc\rd"), "a&D&Ab&D&Ac&D&Ad");
    EXPECT_EQ(TravellingComment("\r\n\r\n"), "&D&A&D&A");
    EXPECT_EQ(TravellingComment("abc"), "abc");
}
