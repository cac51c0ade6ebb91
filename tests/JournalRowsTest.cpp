#include "journal/JournalRows.h"

#include "core/Win1251.h"
#include "journal/JournalModel.h"
#include "support/OperationTexts.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

using namespace qdm;
using qdm::test::Wire;

namespace {

const char *kCash = "O PD=0 DC=5 MC=11 20000.00·Касса·Приход наличных·^50·^51···Снято со "
                    "счета·REG·0511101544·ABAA-002";
const char *kStock = "O PD=1 DC=12 MC=12 7300·Склад··Склад получатель·Дальний·Поступление "
                     "товара·^41·^60···Накладная 112·IVANOV·1212100000·ABAA-009";

JournalLoadResult Load(const std::string &utf8Answer, const std::string &currentKey = "")
{
    return ParseJournalAnswer(Wire(utf8Answer), test::TestDefaults(), currentKey);
}

std::string Cell(const JournalRows &rows, int index, int column)
{
    return WinToUtf8(rows.Cell(index, column));
}

} // namespace

TEST(JournalAnswer, SpreadsEachLineOverTheColumns)
{
    const JournalLoadResult r = Load(std::string("Операций: 2|") + kCash + "|" + kStock + "|");
    EXPECT_EQ(r.StatusText, "Операций: 2"_w);
    ASSERT_EQ(r.Rows.size(), 2);
    EXPECT_EQ(r.BadLineCount, 0);
    EXPECT_TRUE(r.BadLinesMessage.empty());
    const JournalRows &rows = r.Rows;
    EXPECT_EQ(Cell(rows, 1, kJournalNumber), "2");
    EXPECT_EQ(Cell(rows, 1, kJournalPosition), "1");
    EXPECT_EQ(Cell(rows, 1, kJournalDate), "12.12");
    EXPECT_EQ(Cell(rows, 1, kJournalAmount), "7300");
    EXPECT_EQ(Cell(rows, 1, kJournalBlock), "");
    EXPECT_EQ(rows.Cell(1, kJournalText),
              Wire("Склад··Склад получатель·Дальний·Поступление товара·^41·^60"));
    EXPECT_EQ(Cell(rows, 1, kJournalComment), "Накладная 112");
    EXPECT_EQ(Cell(rows, 1, kJournalOperator), "IVANOV");
    EXPECT_EQ(Cell(rows, 1, kJournalTimeStamp), "1212100000");
    EXPECT_EQ(Cell(rows, 1, kJournalKey), "ABAA-009");
    EXPECT_EQ(rows.Cell(1, kJournalLine), Wire(kStock));
    EXPECT_EQ(Cell(rows, 0, kJournalDate), "05.11");
    EXPECT_EQ(Cell(rows, 0, kJournalAmount), "20000.00");
    EXPECT_EQ(WinToUtf8(rows.Summary(0)),
              "Операция ABAA-002 внесена 05/11 в 10:15.44 оператор REG");
}

TEST(JournalAnswer, GluesContinuationsToThePreviousLine)
{
    // The continuation's blanks and the previous line's trailing blanks go.
    const JournalLoadResult r = Load("Журнал|O PD=0 DC=1 MC=2 5·Касса·Приход   |    наличных···к·R·"
                                     "0102030405·ABAA-001|");
    ASSERT_EQ(r.Rows.size(), 1);
    EXPECT_EQ(r.Rows.Cell(0, kJournalText), Wire("Касса·Приходналичных"));
    EXPECT_EQ(r.Rows.KeyAt(0), "ABAA-001");
    // A continuation that begins with NUL ends the text.
    EXPECT_EQ(JoinJournalContinuations(std::string("A\r\n \0X\r\n Y", 11)), "A");
}

// The rows are the lines of the joined text, whether or not the answer has
// continuations, and wherever they and blanks, empty lines or a NUL are.
TEST(JournalAnswer, TheRowsAreTheLinesOfTheJoinedText)
{
    using namespace std::string_literals;
    for (const std::string &body : {"A\r\nB"s, "A  \r\n  B\r\nC"s, "A\r\n\r\n B"s, "A\r\n\r\nB"s,
                                    "\r\n \0X\r\nY"s, "\0abc"s, " A\r\nB"s, "A\r\nB\r\n \r\n "s,
                                    "A\r\nB   \r\n"s, "A\r\nB\r\n \0C\r\nD"s, "A\r\n \r\nB"s}) {
        const std::string joined = JoinJournalContinuations(body);
        std::vector<std::string> want;
        for (size_t at = 0; !joined.empty() && at <= joined.size();) {
            const size_t end = std::min(joined.find("\r\n", at), joined.size());
            want.push_back(joined.substr(at, end - at));
            at = end + 2;
        }
        const JournalLoadResult r = ParseJournalAnswer("J\r\n" + body, test::TestDefaults(), "");
        std::vector<std::string> rows;
        for (int i = 0; i < r.Rows.size(); ++i)
            rows.push_back(r.Rows.Cell(i, kJournalLine));
        EXPECT_EQ(rows, want) << testing::PrintToString(body);
    }
    // A continuation after many rows: each row's progress still comes once.
    std::string body;
    for (int i = 0; i < 250; ++i)
        body += Wire(kCash) + (i == 150 ? "\r\n " : "\r\n");
    std::vector<int> seen;
    const JournalLoadResult r = ParseJournalAnswer("J\r\n" + body, test::TestDefaults(), "",
                                                   [&](int n) { seen.push_back(n); });
    EXPECT_EQ(r.Rows.size(), 249);
    EXPECT_EQ(seen, (std::vector<int>{100, 200}));
}

// An empty journal has no rows: no row, not even the heading, gives a key.
TEST(JournalAnswerMended, AnEmptyJournalHasNoKeyToSelect)
{
    for (const char *answer : {"Операций нет|", "Операций нет", ""}) {
        const JournalLoadResult r = Load(answer, "ABAA-001");
        EXPECT_EQ(r.Rows.size(), 0) << answer;
        EXPECT_EQ(r.CurrentRow, -1) << answer;
        EXPECT_EQ(r.Rows.KeyAt(r.CurrentRow), "") << answer;
        EXPECT_EQ(r.Rows.KeyAt(0), "") << answer;
        EXPECT_EQ(r.Rows.Summary(0), "") << answer;
    }
}

TEST(JournalAnswer, TheLastRowOfTheCurrentKeyBecomesCurrent)
{
    const JournalLoadResult r =
        Load(std::string("J|") + kCash + "|" + kStock + "|" + kCash + "|" + kStock, "ABAA-002");
    EXPECT_EQ(r.CurrentRow, 2);
    EXPECT_EQ(Load(std::string("J|") + kCash, "ZZZZ-999").CurrentRow, -1);
}

// A line the parser leaves unread gets a row of its own, empty but for the
// line: never the previous operation's values or key.
TEST(JournalAnswerMended, AShortLineDoesNotRepeatThePreviousOperation)
{
    const JournalLoadResult r = Load(std::string("J|") + kCash + "|O A|" + kStock, "");
    ASSERT_EQ(r.Rows.size(), 3);
    EXPECT_EQ(r.Rows.KeyAt(1), "");
    EXPECT_EQ(r.Rows.Cell(1, kJournalText), "");
    EXPECT_EQ(r.Rows.Cell(1, kJournalDate), "");
    EXPECT_EQ(r.Rows.Cell(1, kJournalLine), "O A");
    EXPECT_EQ(r.Rows.KeyAt(2), "ABAA-009");
    // An empty current key does not select the keyless row.
    EXPECT_EQ(r.CurrentRow, -1);
}

// Bad lines are counted and reported in one message for the whole load; the
// parse itself shows no box.
TEST(JournalAnswerMended, BadLinesAreReportedOncePerLoad)
{
    test::ScriptedDialogs dialogs;
    std::string deep = "O PD=0 DC=1 MC=2 5·Касса";
    for (int i = 0; i < 30; ++i)
        deep += "·L";
    deep += "···к·REG·0102030405·ABAA-020";
    std::string answer = "J|" + std::string(kCash);
    for (int i = 0; i < 500; ++i)
        answer += "|" + deep;
    answer += "|O A|" + std::string(kStock);
    const JournalLoadResult r = Load(answer);
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(r.Rows.size(), 503);
    // The short line "O A" is no error; the deep lines are, with their rows
    // holding the defaults.
    EXPECT_EQ(r.BadLineCount, 500);
    EXPECT_EQ(r.FirstBadRow, 1);
    EXPECT_EQ(r.Rows.KeyAt(1), "AAAA-000");
    const std::string m = WinToUtf8(r.BadLinesMessage);
    EXPECT_NE(m.find("500"), std::string::npos) << m;
    EXPECT_NE(m.find("строка 2"), std::string::npos) << m;
    EXPECT_NE(m.find("Error parsing operation -- too many levels >27"), std::string::npos) << m;
}

// The load reports "Операция n" for n = 100, 200 ...: after rows 99, 199 ...
TEST(JournalAnswer, ProgressComesEveryHundredRows)
{
    for (const int rows : {98, 99, 250}) {
        std::string body;
        for (int i = 0; i < rows; ++i)
            body += std::string(kCash) + "|";
        std::vector<int> seen;
        ParseJournalAnswer(Wire("J|" + body), test::TestDefaults(), "",
                           [&](int n) { seen.push_back(n); });
        const std::vector<int> want = rows == 98   ? std::vector<int>{}
                                      : rows == 99 ? std::vector<int>{100}
                                                   : std::vector<int>{100, 200};
        EXPECT_EQ(seen, want) << rows;
    }
}

TEST(JournalAnswer, LinesTooShortToReadAreNoError)
{
    const JournalLoadResult r = Load("J|" + std::string(kCash) + "|O A|x|" + std::string(kStock));
    EXPECT_EQ(r.Rows.size(), 4);
    EXPECT_EQ(r.BadLineCount, 0);
    EXPECT_TRUE(r.BadLinesMessage.empty());
}

// A journal is read with one record for all its lines: every row must come
// out as that line read alone, whatever the line before it held (a comment,
// more levels, a position, an amount, a plain text).
TEST(JournalAnswer, EachRowIsItsLineReadAlone)
{
    std::string deep = "O PD=-1 DC=1 MC=2 5·Касса";
    for (int i = 0; i < 30; ++i)
        deep += "·L";
    deep += "···к·REG·0102030405·ABAA-020";
    const std::vector<std::string> lines = {
        kStock,
        "O DC=3 MC=4 ·Касса·Приход наличных····REG·0304050607·ABAA-030",
        deep,
        "O PD=1 DC=5 MC=6 ·}····",
        "Просто текст без операции",
        kCash,
        "O A",
        "O PD=-1 DC=7 MC=8 2 ·{····IVANOV·0708091011·ABAA-040",
        "O PD=0 MC=9 12,50·Склад",
        "O",
        kStock,
        "O PD=0 DC=10 MC=10 0 ·Касса···",
    };
    std::string answer = "J";
    for (const auto &l : lines)
        answer += "|" + l;
    const JournalLoadResult all = Load(answer);
    ASSERT_EQ(all.Rows.size(), static_cast<int>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        const JournalLoadResult alone = Load("J|" + lines[i]);
        ASSERT_EQ(alone.Rows.size(), 1) << i;
        for (int c = 0; c < kJournalColumnCount; ++c) {
            if (c != kJournalNumber) {
                EXPECT_EQ(all.Rows.Cell(static_cast<int>(i), c), alone.Rows.Cell(0, c))
                    << "line " << i << ", column " << c;
            }
        }
        EXPECT_EQ(all.Rows.Summary(static_cast<int>(i)), alone.Rows.Summary(0)) << i;
    }
    EXPECT_EQ(all.BadLineCount, 1) << "the deep line; lines too short to read are no error";
    EXPECT_EQ(all.FirstBadRow, 2);
}

TEST(JournalAnswer, HoldsAtMostTwentyFiveThousandRows)
{
    std::string body;
    for (int i = 0; i < kMaxJournalRows; ++i)
        body += std::string(kCash) + "|";
    const JournalLoadResult full = Load("J|" + body);
    EXPECT_EQ(full.Rows.size(), kMaxJournalRows);
    EXPECT_FALSE(full.Truncated);
    EXPECT_TRUE(full.TruncatedMessage.empty());

    const JournalLoadResult over = Load("J|" + body + kStock);
    EXPECT_EQ(over.Rows.size(), kMaxJournalRows);
    EXPECT_TRUE(over.Truncated);
    EXPECT_EQ(WinToUtf8(over.TruncatedMessage),
              "Превышено максимальное количество строк журнала.(25000)");
}

// The load tells the lines the parser refuses without reading every line:
// a line is refused from its 28th level on, whatever the lengths of its
// levels (the "·" of the path fall at every position of a word).
TEST(JournalAnswer, ALineIsRefusedFromItsTwentyEighthLevelOn)
{
    for (const size_t nameLength : {1, 2, 3, 7, 8, 9}) {
        for (const int levels : {27, 28}) {
            for (const bool tail : {false, true}) {
                std::string line = "O PD=0 DC=1 MC=2 5";
                for (int i = 0; i < levels; ++i)
                    line += "·" + std::string(nameLength, 'L');
                if (tail)
                    line += "···к·REG·0102030405·ABAA-020";
                const JournalLoadResult r = Load("J|" + std::string(kCash) + "|" + line);
                SCOPED_TRACE(line);
                ASSERT_EQ(r.Rows.size(), 2);
                EXPECT_EQ(r.BadLineCount, levels > 27 ? 1 : 0);
                EXPECT_EQ(r.Rows.KeyAt(1), levels > 27 ? "AAAA-000" : tail ? "ABAA-020" : "");
            }
        }
    }
}

// A key is looked for in the lines' text, but only a row's own key counts:
// not the same text in another row's comment, not a part of a key. Refused
// rows have the empty key although their lines do not hold it.
TEST(JournalRows, KeysAreFoundOnlyWhereTheyAreKeys)
{
    const std::string commentNamesAKey =
        "O PD=0 DC=5 MC=3 1·Касса·Приход···см. ABAA-009·REG·0503101010·ABAA-011";
    std::string refused = "O PD=0 DC=1 MC=2 5·Касса";
    for (int i = 0; i < 30; ++i)
        refused += "·L";
    refused += "···к·REG·0102030405·ABAA-020";
    const JournalLoadResult r =
        Load("J|" + std::string(kCash) + "|" + kStock + "|" + commentNamesAKey + "|" + refused +
                 "|" + kCash + "|O A|" + commentNamesAKey,
             "AAAA-000");
    EXPECT_EQ(r.CurrentRow, 3);
    struct Case {
        const char *key;
        int first, last;
    };
    for (const Case &c : std::initializer_list<Case>{
             {"ABAA-002", 0, 4},
             {"ABAA-009", 1, 1},
             {"ABAA-011", 2, 6},
             {"AAAA-000", 3, 3},
             {"ABAA-020", -1, -1},
             {"ABAA", -1, -1},
             {"", 5, 5},
         }) {
        EXPECT_EQ(r.Rows.FindKey(c.key), c.first) << c.key;
        EXPECT_EQ(r.Rows.FindKey(c.key, true), c.last) << c.key;
    }
    // Keys of the lines cut off beyond the last row are not found.
    std::string body;
    for (int i = 0; i < kMaxJournalRows; ++i)
        body += std::string(kCash) + "|";
    EXPECT_EQ(Load("J|" + body + kStock, "ABAA-009").CurrentRow, -1);
}

// Rows are read when first asked for: what a row handed out stays valid
// while other rows are read, and a copy of the rows reads alone.
TEST(JournalRows, TextsHandedOutStayWhileOtherRowsAreRead)
{
    std::string answer = "J";
    for (int i = 0; i < 300; ++i)
        answer += std::string("|") + (i % 2 ? kStock : kCash);
    JournalRows copy;
    {
        const JournalLoadResult r = Load(answer);
        const std::string_view date = r.Rows[0].DateText(); // not a text of the line
        const std::string_view key = r.Rows[1].Key();       // a text of the line
        for (int i = 0; i < r.Rows.size(); ++i)
            r.Rows[i].DateText();
        EXPECT_EQ(date, "05.11");
        EXPECT_EQ(key, "ABAA-009");
        copy = r.Rows;
    }
    ASSERT_EQ(copy.size(), 300);
    EXPECT_EQ(copy.Cell(299, kJournalDate), "12.12");
    EXPECT_EQ(copy.Cell(0, kJournalDate), "05.11");
    EXPECT_EQ(copy.KeyAt(298), "ABAA-002");
}

// Where the widest amount is: among the longest by characters of the
// amounts the rows show (a zero or a word that is no number shows none).
TEST(JournalRows, TheLongestAmountsAreThoseShown)
{
    auto line = [](const char *amount) {
        return "O PD=0 DC=5 MC=3 " + std::string(amount) +
               "·Касса·Приход···к·REG·0503101010·ABAA-001";
    };
    const JournalLoadResult r =
        Load("J|" + line("5") + "|" + line("12.5") + "|" + line("0000000000.00") + "|" +
             line("99.50") + "|" + line("123456=789") + "|" + line("7"));
    EXPECT_EQ(r.Rows.LongestAmounts(16), (std::vector<int>{3, 1}));
    EXPECT_EQ(r.Rows.LongestAmounts(1), (std::vector<int>{3}));
    EXPECT_TRUE(JournalRows().LongestAmounts(16).empty());
}

TEST(JournalAnswer, BraceLinesShowTheirMarks)
{
    const JournalLoadResult r =
        Load("J|O PD=0 DC=5 MC=3 2 ·{····REG·0503101010·ABAA-030|" + std::string(kCash) +
             "|O PD=0 DC=5 MC=3 0.00 ·}····REG·0503101010·ABAA-030");
    ASSERT_EQ(r.Rows.size(), 3);
    EXPECT_EQ(r.Rows.Cell(0, kJournalText), "{");
    EXPECT_EQ(r.Rows.Cell(0, kJournalAmount), "2");
    EXPECT_EQ(r.Rows.Cell(2, kJournalText), "}");
    EXPECT_EQ(r.Rows.Cell(2, kJournalAmount), "");
    EXPECT_EQ(r.BadLineCount, 0);
}

TEST(JournalModel, ShowsRowsInBothLooks)
{
    JournalModel model;
    model.SetRows(Load(std::string("J|") + kCash + "|" + kStock).Rows);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), kJournalColumnCount);
    EXPECT_EQ(model.headerData(kJournalKey, Qt::Horizontal).toString(), QString("Штамп"));
    EXPECT_EQ(model.headerData(kJournalText, Qt::Horizontal).toString(), QString("Хоз. операция"));

    const QModelIndex text = model.index(0, kJournalText);
    EXPECT_EQ(model.data(text).toString(), WinToQString(Wire("Касса·Приход наличных·^50·^51")));
    EXPECT_EQ(model.data(text, JournalModel::ShownTextRole).toString(),
              WinToQString(Wire("Касса Приход наличных 50 51"))); // no field mark
    EXPECT_EQ(model.data(model.index(1, kJournalPosition), JournalModel::ImageIndexRole).toInt(),
              8);
    EXPECT_EQ(model.data(model.index(0, kJournalPosition), JournalModel::ImageIndexRole).toInt(),
              -1);
    EXPECT_EQ(model.data(model.index(0, kJournalLine)).toString(), WinToQString(Wire(kCash)));

    // Traditional look: column 4 holds the three blocks.
    const QModelIndex block = model.index(0, kJournalBlock);
    EXPECT_EQ(model.data(block, JournalModel::OperatorLineRole).toString(),
              QString("REG 0511101544 ABAA-002"));
    EXPECT_EQ(model.data(block, JournalModel::CommentBlockRole).toString(),
              QString("Снято со счета"));
    EXPECT_TRUE(model.data(block).toString().contains(QString("Снято со счета")));
    model.SetLook(JournalLook::Table);
    EXPECT_EQ(model.data(block).toString(), QString());

    model.SetSummary(model.Rows().Summary(1));
    EXPECT_EQ(model.headerData(kJournalBlock, Qt::Horizontal).toString(),
              QString("Операция ABAA-009 внесена 12/12 в 10:00.00 оператор IVANOV"));
    EXPECT_EQ(model.headerData(kJournalText, Qt::Horizontal).toString(),
              model.headerData(kJournalBlock, Qt::Horizontal).toString());
}

TEST(JournalModel, GivesTheColumnColours)
{
    JournalModel model;
    model.SetRows(Load(std::string("J|") + kCash).Rows);
    const auto colour = [&](int column, int role) {
        return model.data(model.index(0, column), role).toUInt();
    };
    EXPECT_EQ(colour(kJournalAmount, JournalModel::TextColourRole), 0x008000u);
    EXPECT_EQ(colour(kJournalAmount, JournalModel::SelectedTextColourRole), 0xC0DCC0u);
    EXPECT_EQ(colour(kJournalComment, JournalModel::TextColourRole), 0xFF0000u);
    EXPECT_EQ(colour(kJournalComment, JournalModel::SelectedTextColourRole), 0xA6CAF0u);
    EXPECT_EQ(colour(kJournalKey, JournalModel::TextColourRole), 0x008000u);
    EXPECT_EQ(colour(kJournalDate, JournalModel::SelectedFillRole), 0x000080u);
    EXPECT_FALSE(model.data(model.index(0, kJournalText), JournalModel::TextColourRole).isValid());
}
