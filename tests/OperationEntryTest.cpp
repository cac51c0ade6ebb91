/*
 * Checks how the editor builds its entry grid for an operation kind and fills it from operation
 * lines. The columns follow the kind's tree node, and each line becomes one numbered row carrying
 * its own date. The comment is gathered across lines, and an impossible day or month is clamped
 * into the reporting year. The fixture loads the demo tree for each test and opens lines under the
 * goods-receipt kind, passing the UTF-8 literals through Wire first. The last tests cover the
 * multiline record built from the cells left of a column and its ten-character key and value
 * formatting.
 */
#include "journal/OperationEntry.h"

#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "journal/MultilineRecord.h"
#include "journal/OperationTreeLoader.h"
#include "support/OperationTexts.h"

#include <gtest/gtest.h>

using namespace qdm;
using namespace std::chrono;
using qdm::test::Wire;

namespace {

class OperationEntryTest : public ::testing::Test {
protected:
    // Dereferences the lookup unchecked, so every fixture test relies on the demo tree having this
    // three-step path.
    const OperationTreeNode &Goods() const
    {
        return *FindNodeByTexts(m_tree.Tree,
                                {"Склад"_w, "Склад получатель"_w, "Поступление товара"_w});
    }

    // Each UTF-8 literal goes through Wire before opening, so the tests can keep readable text;
    // the defaults come from the test support.
    OpenedOperation Open(const std::vector<std::string> &utf8Lines) const
    {
        std::vector<std::string> lines;
        for (const auto &l : utf8Lines)
            lines.push_back(Wire(l));
        return OpenOperationRows(Goods(), lines, m_tree.Tree, test::TestDefaults(), nullptr);
    }

    TreeLoadResult m_tree = LoadOperationTree(test::DemoTreeText());
};

// Headings are turned back into UTF-8 so they compare against readable literals.
std::vector<std::string> Headings(const EntryGrid &g)
{
    std::vector<std::string> h;
    for (const auto &c : g.Columns)
        h.push_back(WinToUtf8(c.Heading));
    return h;
}

// A goods line shared by several tests: day 12, month 11, amount 35000, answer Основной to the
// Склад получатель question, field values 41 and 60, comment ab, operator IVANOV, then stamp and
// key.
const char *kGoodsLine = "O PD=0 DC=12 MC=11 35000·Склад··Склад получатель·Основной·Поступление "
                         "товара·^41·^60···ab·IVANOV·1211143005·ABAA-003";

} // namespace

TEST_F(OperationEntryTest, ColumnsFollowTheKind)
{
    // Each field name is passed to the title callback and the result becomes its heading, which is
    // why only ДЕБЕТ and КРЕДИТ carry the suffix.
    const auto title = [](const std::string &field) { return field + " (счет)"_w; };
    const std::vector<EntryColumn> columns = EntryColumnsFor(Goods(), title);
    EntryGrid g;
    g.Columns = columns;
    EXPECT_EQ(Headings(g),
              (std::vector<std::string>{"", "Сумма", "Склад получатель", "ДЕБЕТ (счет)",
                                        "КРЕДИТ (счет)", "Оператор", "Уник.штамп"}));
    const TMultCellRecord &question = *columns[2].Record;
    EXPECT_EQ(question.Key, "Склад получатель"_w);
    EXPECT_EQ(question.ListRequest, "·R PLAN"_w);
    EXPECT_EQ(question.ListTitle, "PLAN");
    const TMultCellRecord &credit = *columns[4].Record;
    EXPECT_EQ(credit.Key, "КРЕДИТ"_w);
    EXPECT_EQ(credit.ListRequest, "·R КРЕДИТ"_w);
    // КРЕДИТ is the kind's second field, so its number is 2, counted from one.
    EXPECT_EQ(credit.Multiline, 1);
    EXPECT_EQ(credit.FieldNumber, 2);
    EXPECT_FALSE(columns[1].Record.has_value());
}

TEST(EntryColumns, QuestionDirectivesGiveListCodeAndHints)
{
    // The question node carries two list directives (FORM, then LONGFORMNAME) and two codes (·S,
    // then ·N), so the test can show which of each is kept.
    const TreeLoadResult t = LoadOperationTree(
        Wire("R|>?3 Вопрос·X FORM·1\n·S\n·Подсказка один\n·N\n·R  LONGFORMNAME|>>Вид|>>>#СЧЕТ|"));
    const OperationTreeNode *kind = FindNodeByTexts(t.Tree, {"Вопрос"_w, "Вид"_w});
    ASSERT_NE(kind, nullptr);
    const std::vector<EntryColumn> columns = EntryColumnsFor(*kind, nullptr);
    ASSERT_EQ(columns.size(), 5u); // 0, question, field, operator, stamp
    const TMultCellRecord &q = *columns[1].Record;
    // The last list directive and the last code count.
    EXPECT_EQ(q.ListRequest, "·R  LONGFORMNAME"_w);
    EXPECT_EQ(q.ListTitle, "LONGFO"); // characters 3 to 10, trimmed
    EXPECT_EQ(q.SpecCode, "·N"_w);
    // Only the hint line is gathered as a question, closed with CR LF; the list and code lines are
    // not part of it.
    EXPECT_EQ(q.Questions, "·Подсказка один\r\n"_w);
}

TEST_F(OperationEntryTest, FillsOneRowPerLine)
{
    // The row mark is the line's one-based number.
    const OpenedOperation o = Open({kGoodsLine});
    ASSERT_EQ(o.Grid.Rows.size(), 1u);
    const std::vector<std::string> &row = o.Grid.Rows[0];
    EXPECT_EQ(row[0], "1");
    // The amount cell is trimmed before comparing, since the parser pads the amount text with
    // leading blanks.
    EXPECT_EQ(TrimCopy(row[1]), "35000");
    EXPECT_EQ(row[2], "Основной"_w);
    EXPECT_EQ(row[3], "41");
    EXPECT_EQ(row[4], "60");
    EXPECT_EQ(row[5], "IVANOV");
    EXPECT_EQ(row[6], "ABAA-003");
    // Only the two field cells of the row are listed, columns 3 and 4 of row 1.
    EXPECT_EQ(o.LongNameCells, (std::vector<std::pair<int, int>>{{3, 1}, {4, 1}}));
    // The year is the reporting year from the test defaults, so day 12 of month 11 opens as 12
    // November 2026.
    EXPECT_EQ(o.Date.Date, 2026y / November / 12);
    EXPECT_TRUE(o.Date.Message.empty());
    EXPECT_EQ(o.Grid.RowDates, (std::vector<std::string>{"12.11"}));
}

TEST_F(OperationEntryTest, AQuestionMatchesOnItsFirstNineCharacters)
{
    // The line shortens the question to Склад полу; its first nine characters equal those of Склад
    // получатель, which is enough to put the answer in column 2.
    const OpenedOperation o = Open({"O PD=0 DC=1 MC=2 5·Склад··Склад полу·Основной·Поступление "
                                    "товара·^41·^60···"});
    EXPECT_EQ(o.Grid.Rows[0][2], "Основной"_w);
}

TEST_F(OperationEntryTest, GathersTheCommentAndLeavesBraceRowsEmpty)
{
    // Five lines: an opening brace with count 2, the goods line, two lines with comment cd, and a
    // closing brace.
    const OpenedOperation o = Open({"O PD=0 DC=1 MC=2 2 ·{····", kGoodsLine,
                                    "O PD=0 DC=1 MC=2 5·Склад··Склад получатель·Дальний·"
                                    "Поступление товара·^41·^62···cd·REG·0102030405·ABAA-004",
                                    "O PD=0 DC=1 MC=2 5·Склад··Склад получатель·Дальний·"
                                    "Поступление товара·^41·^62···cd·REG·0102030405·ABAA-005",
                                    "O PD=0 DC=1 MC=2 0.00 ·}····"});
    ASSERT_EQ(o.Grid.Rows.size(), 5u);
    // Brace rows are entirely empty, the row-number cell included.
    EXPECT_EQ(o.Grid.Rows[0], std::vector<std::string>(o.Grid.Columns.size()));
    EXPECT_EQ(o.Grid.Rows[4], std::vector<std::string>(o.Grid.Columns.size()));
    // Brace lines are counted in the numbering, so the first cd line is row 3.
    EXPECT_EQ(o.Grid.Rows[2][0], "3");
    // Each row keeps the date of its own line; brace rows have none.
    EXPECT_EQ(o.Grid.RowDates, (std::vector<std::string>{"", "12.11", "01.02", "01.02", ""}));
    // A piece is skipped only when it equals the whole comment so far.
    EXPECT_EQ(o.Comment, "abcdcd");
    // The same comment ab twice: the second piece equals the whole so far and is dropped. In the
    // five-line case the second cd differs from abcd and is kept.
    EXPECT_EQ(Open({kGoodsLine, kGoodsLine}).Comment, "ab");
}

// Every line is read into a fresh record: a line that cannot be read gives
// an empty row, never the previous row's key.
TEST_F(OperationEntryTest, AnUnreadableLineDoesNotRepeatThePreviousRow)
{
    // O A is no readable operation; its row still gets number 2, while key, operator and field
    // cells stay empty.
    const OpenedOperation o = Open({kGoodsLine, "O A"});
    ASSERT_EQ(o.Grid.Rows.size(), 2u);
    EXPECT_EQ(o.Grid.Rows[1][0], "2");
    EXPECT_EQ(o.Grid.Rows[1][6], "");
    EXPECT_EQ(o.Grid.Rows[1][5], "");
    EXPECT_EQ(o.Grid.Rows[1][3], "");
}

// An operation dated 31.02 opens on the last day of February, with a
// message for the status line.
TEST_F(OperationEntryTest, AnImpossibleDateIsClampedToTheMonth)
{
    const OpenedOperation o = Open({"O PD=0 DC=31 MC=2 5·Склад··Склад получатель·Основной·"
                                    "Поступление товара·^41·^60···"});
    EXPECT_EQ(o.Date.Date, 2026y / February / 28);
    EXPECT_FALSE(o.Date.Message.empty());
}

TEST(EditorDateOf, ClampsWhatIsNoDateOfTheReportingYear)
{
    // Both empty day and month, and unreadable text, fall back to this date.
    const year_month_day today = 2025y / September / 15;
    struct Case {
        const char *day;
        const char *month;
        year_month_day date;
        bool message;
    };
    // A day past the month's end gives the last day, month 13 gives December, day 00 gives the
    // 1st, and letters fall back to today; each of these cases expects a message.
    const Case cases[] = {
        {"05", "03", 2026y / March / 5, false},
        {"31", "02", 2026y / February / 28, true},
        {"31", "04", 2026y / April / 30, true},
        {"05", "13", 2026y / December / 5, true},
        {"00", "03", 2026y / March / 1, true},
        {"", "", today, false},
        {"ab", "03", today, true},
    };
    for (const Case &c : cases) {
        const OperationEditorDate d = EditorDateOf(c.day, c.month, 2026, today);
        EXPECT_EQ(d.Date, c.date) << c.day << "." << c.month;
        EXPECT_EQ(!d.Message.empty(), c.message) << c.day << "." << c.month;
    }
    // 2024 is a leap year, so 29.02 stays; the reporting-year argument decides, not today's year.
    EXPECT_EQ(EditorDateOf("29", "02", 2024, today).Date, 2024y / February / 29);
    EXPECT_EQ(WinToUtf8(EditorDateOf("31", "02", 2026, today).Message),
              "Дата операции 31.02.2026 не существует; взята дата 28.02.2026.");
}

TEST(MultilineRecord, HeadThenKeyValuePairsLeftOfTheCurrentColumn)
{
    EntryGrid g;
    TMultCellRecord account;
    account.Key = "Счет [SCH]"_w;
    TMultCellRecord longKey;
    longKey.Key = "ABCDEFGHIJKL";
    TMultCellRecord noKey;
    // After the row mark and amount come A with a bracketed key, B with a key longer than ten, C
    // with an empty key, and D without a record.
    g.Columns = {{"", {}},       {"Сумма"_w, {}}, {"A", account},
                 {"B", longKey}, {"C", noKey},    {"D", {}}};
    g.Rows = {{"1", "100", "50 Касса"_w, "  ABCDEFGHIJK", "x", "y"}};
    // Built for column 5 of row 1, so A, B and C contribute. SCH comes from the brackets, B's key
    // is cut to ten, and C's empty key adds nothing. B's value '  ABCDEFGHIJK' is cut to ten, then
    // its leading blanks are dropped and it is padded back: 'ABCDEFGH  '.
    const auto r = BuildMultilineRecord(g, 5, 1, 2026y / March / 5);
    // The head is MODOKEY padded to ten, then the month and day as 0305, then six dashes.
    EXPECT_EQ(r.Text.substr(0, 20), "MODOKEY   0305------");
    EXPECT_EQ(WinToUtf8(r.Text.substr(20)), "SCH       50 Касса  ABCDEFGHIJABCDEFGH  ");
    EXPECT_EQ(r.ReportYearText, "2026");
    EXPECT_EQ(r.MonthText, "03");
    EXPECT_EQ(r.DayText, "05");
    // Left of columns 1 and 2 there is no column with a record, so only the head remains; 1225
    // shows the month comes first.
    EXPECT_EQ(BuildMultilineRecord(g, 1, 1, 2026y / March / 5).Text, "MODOKEY   0305------");
    EXPECT_EQ(BuildMultilineRecord(g, 2, 1, 2026y / December / 25).Text, "MODOKEY   1225------");
}

TEST(FormatKeyValue10, KeysAndValuesOfTenCharacters)
{
    // An empty key yields nothing at all, even when there is a value.
    EXPECT_EQ(FormatKeyValue10("", "x"), "");
    EXPECT_EQ(FormatKeyValue10("K", ""), "K         " + std::string(10, ' '));
    // A bracketed key longer than ten is not cut.
    EXPECT_EQ(FormatKeyValue10("[ABCDEFGHIJKLM]", "v"), "ABCDEFGHIJKLMv         ");
    // The record rides in the request's header line: a "·", a line break or
    // another control character of a cell or key becomes a blank, widths kept.
    EXPECT_EQ(FormatKeyValue10("K\xB7", "5\xB7"
                                        "0\r\n1\x7F"
                                        "2"),
              "K         5 0  1 2  ");
    // The brackets go, and the newline and tab inside become blanks.
    EXPECT_EQ(FormatKeyValue10("[A\nB]", "\tx"), "A B       x         ");
}
