#include "journal/OperationLine.h"

#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "journal/OperationTreeLoader.h"
#include "support/OperationTexts.h"

#include <gtest/gtest.h>

using namespace qdm;
using qdm::test::Wire;

namespace {

class OperationLineTest : public ::testing::Test {
protected:
    ParsedOperation Parse(const std::string &utf8Line) const
    {
        return ParseOperationLine(Wire(utf8Line), &m_tree.Tree, m_defaults);
    }

    TreeLoadResult m_tree = LoadOperationTree(test::DemoTreeText());
    OperationDefaults m_defaults = test::TestDefaults();
};

std::string Blanks(size_t n)
{
    return std::string(n, ' ');
}

} // namespace

TEST_F(OperationLineTest, ReadsHeadAndTail)
{
    struct Case {
        const char *line;
        const char *positionStr;
        std::int32_t position;
        const char *dayStr;
        const char *monthStr;
        std::string amountStr;
        double amount;
        const char *comment;
        const char *operatorName;
        const char *key;
    };
    const Case cases[] = {
        {"O PD=-1 DC=05 MC=03 1250.5·Касса·Приход наличных···комм·REG·0311093012·ABAA-001", "-1",
         -1, "05", "03", Blanks(9) + "1250.5", 1250.5, "комм", "REG", "ABAA-001"},
        // One-character values are followed by a blank; no amount after "MC=".
        {"O PD=1 DC=5 MC=3 ·Касса·Приход наличных···", "1", 1, "05", "03", Blanks(15), 0, "", "",
         ""},
        // No "PD=": position 0. No "MC=": the system clock's month.
        {"O DC=5 100·Касса···", "0", 0, "05", "09", Blanks(12) + "100", 100, "", "", ""},
        // Below -1: the value as read, shown as "-1".
        {"O PD=-5 DC=5 MC=3 7·Касса···", "-1", -5, "05", "03", Blanks(14) + "7", 7, "", "", ""},
        // A zero or unreadable day is the system clock's day.
        {"O PD=0 DC=0 MC=xx 1·Касса···", "0", 0, "15", "09", Blanks(14) + "1", 1, "", "", ""},
        // 0.00 and words that are no number give no amount.
        {"O PD=0 DC=1 MC=2 0.00·Касса···", "0", 0, "01", "02", Blanks(15), 0, "", "", ""},
        {"O PD=0 DC=1 MC=2 12,5·Касса···", "0", 0, "01", "02", Blanks(15), 0, "", "", ""},
        // "····": no comment, operator, stamp and key still read.
        {"O PD=0 DC=1 MC=2 5·Касса····IVANOV·0102030405·ABAA-002", "0", 0, "01", "02",
         Blanks(14) + "5", 5, "", "IVANOV", "ABAA-002"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedOperation p = Parse(c.line);
        EXPECT_EQ(p.Status, LineStatus::Operation);
        EXPECT_EQ(p.Rec.PositionStr, c.positionStr);
        EXPECT_EQ(p.Rec.Position, c.position);
        EXPECT_EQ(p.Rec.DayStr, c.dayStr);
        EXPECT_EQ(p.Rec.MonthStr, c.monthStr);
        EXPECT_EQ(p.Rec.AmountStr, c.amountStr);
        EXPECT_DOUBLE_EQ(p.Rec.Amount, c.amount);
        EXPECT_EQ(p.Rec.Comment, Wire(c.comment));
        EXPECT_EQ(p.Rec.Operator, c.operatorName);
        EXPECT_EQ(p.Rec.Key, c.key);
    }
}

TEST_F(OperationLineTest, ReadsLevelsPairsAndFieldValues)
{
    const ParsedOperation p = Parse("O PD=0 DC=12 MC=11 35000·Склад··Склад получатель·Основной·"
                                    "Поступление товара·^41·^60·^99···Накладная·IVANOV·1211143005·"
                                    "ABAA-003");
    ASSERT_EQ(p.Status, LineStatus::Operation);
    ASSERT_NE(p.Node, nullptr);
    EXPECT_EQ(p.Node->Text, "Поступление товара"_w);
    const O &r = p.Rec;
    EXPECT_EQ(r.Text, Wire("Склад··Склад получатель·Основной·Поступление товара·^41·^60·^99"));
    ASSERT_EQ(r.LevelCount, 7);
    EXPECT_EQ(r.Levels[1], "Склад получатель"_w);
    EXPECT_EQ(r.Levels[4], "41");
    EXPECT_EQ(r.PairNames[0], "Склад получатель"_w);
    EXPECT_EQ(r.PairValues[0], "Основной"_w);
    EXPECT_EQ(r.FieldValues[0], "41");
    EXPECT_EQ(r.FieldNames[0], "ДЕБЕТ"_w);
    EXPECT_EQ(r.FieldNames[1], "КРЕДИТ"_w); // "MULTILINE" is not part of the name
    // A field value beyond the kind's fields has no name.
    EXPECT_EQ(r.FieldValues[2], "99");
    EXPECT_EQ(r.FieldNames[2], "");
    EXPECT_EQ(r.TimeStamp, "1211143005");
    // The year is the system clock's; its text the reporting year's.
    EXPECT_EQ(r.Year, 2025);
    EXPECT_EQ(r.YearStr, "2026");
}

TEST_F(OperationLineTest, APairValueMarkedAsFieldIsAlsoTheNextFieldValue)
{
    const ParsedOperation p = Parse("O PD=0 DC=1 MC=2 5·Касса··Q·^7·Приход наличных···");
    EXPECT_EQ(p.Rec.PairNames[0], "Q");
    EXPECT_EQ(p.Rec.PairValues[0], "\x7F"
                                   "7");
    EXPECT_EQ(p.Rec.FieldValues[0], "7");
    EXPECT_EQ(p.Rec.Levels[2], "7");
}

TEST_F(OperationLineTest, JoinsContinuations)
{
    // Each continuation loses its leading blanks; only the line's end is
    // trimmed at the right.
    EXPECT_EQ(JoinLineContinuations(Wire("O A·B|   ·C  |  D  ")), Wire("O A·B·C  D"));
    const ParsedOperation p = Parse("O PD=0 DC=1 MC=2 5·Касса|  ·Приход наличных···к·R·S·ABCD-001");
    EXPECT_EQ(p.Rec.Text, Wire("Касса·Приход наличных"));
    EXPECT_EQ(p.Rec.Key, "ABCD-001");
}

TEST_F(OperationLineTest, PlainTextAndUnreadLines)
{
    const ParsedOperation plain = Parse("Итого операций: 5");
    EXPECT_EQ(plain.Status, LineStatus::PlainText);
    EXPECT_EQ(plain.Rec.Text, "Итого операций: 5"_w);
    EXPECT_EQ(plain.Rec.PositionStr, "?");
    EXPECT_EQ(plain.Rec.AmountStr, "0.0");
    EXPECT_EQ(plain.Rec.DayStr, "15");
    EXPECT_EQ(plain.Rec.MonthStr, "9");
    EXPECT_EQ(plain.Rec.YearStr, "2025");
    EXPECT_EQ(plain.Rec.Key, "");
    EXPECT_EQ(plain.Rec.LevelCount, 1);

    for (const char *line : {"", "O A", "O A·"}) {
        const ParsedOperation p = Parse(line);
        EXPECT_EQ(p.Status, LineStatus::Unread) << line;
        EXPECT_EQ(p.Rec.Key, "") << line;
        EXPECT_EQ(p.Rec.Text, "") << line;
    }
}

TEST_F(OperationLineTest, MoreThanTwentySevenLevelsIsAnError)
{
    std::string line = "O PD=0 DC=1 MC=2 5·Касса";
    for (int i = 0; i < 27; ++i)
        line += "·L" + std::to_string(i);
    line += "···к·REG·0102030405·ABAA-009";
    const ParsedOperation p = Parse(line);
    EXPECT_EQ(p.Error, "Error parsing operation -- too many levels >27");
    // Nothing parsed before the error reaches the record: the defaults.
    EXPECT_EQ(p.Rec.LevelCount, 0);
    EXPECT_EQ(p.Rec.Key, "AAAA-000");
    EXPECT_EQ(p.Rec.DayStr, "1");
    EXPECT_EQ(p.Rec.AmountStr, "0.00");
    EXPECT_EQ(WinToUtf8(p.Rec.Text), "Для текущего отчетного периода операции не найдены.");
    EXPECT_TRUE(Parse("O PD=0 DC=1 MC=2 5·Касса·L···").Error.empty());
}

// The amount's length, read without converting plain decimals, is the
// length of the amount text the parser gives for every kind of word.
TEST(AmountTextSize, IsTheLengthOfTheParsersAmountText)
{
    for (const char *word :
         {"100.50", "7300",  "5.",  ".5",  "0.00", "000", "0.0001",
          ".",      "1.2.3", "1e5", "0e5", "+5",   "-0",  "-2.5",
          "12=3",   "12,5",  "abc", "",    "inf",  "nan", "9999999999999999999999999.9"}) {
        const std::string line = "O PD=0 DC=1 MC=2 " + std::string(word) + "\xB7X\xB7\xB7\xB7";
        EXPECT_EQ(AmountTextSize(line), AmountWordOf(line).Text.size()) << word;
        EXPECT_EQ(
            AmountTextSize(line),
            TrimCopy(ParseOperationLine(line, nullptr, test::TestDefaults()).Rec.AmountStr).size())
            << word;
    }
}

// The brace lines of a group are recognised by their first path token, with
// the group's row count as the opening line's amount.
// The comment of a line's tail: after the first "····" there is none,
// else it follows the first "···". Runs of every length at every place of
// lines shorter and longer than the eight characters looked at at once.
TEST(LineTailComment, FollowsTheFirstRunOfThreeUnlessOneOfFour)
{
    constexpr char d = '\xB7';
    auto reference = [](const std::string &line) -> std::string {
        auto run = [&](size_t n) {
            for (size_t i = 0; i + n <= line.size(); ++i)
                if (line.compare(i, n, std::string(n, d)) == 0)
                    return i;
            return std::string::npos;
        };
        if (run(4) != std::string::npos)
            return {};
        const size_t three = run(3);
        if (three == std::string::npos)
            return {};
        const std::string rest = line.substr(three + 3);
        return rest.substr(0, rest.find(d));
    };
    for (size_t size : {0u, 3u, 7u, 12u, 16u, 23u, 40u})
        for (size_t at = 0; at < size; ++at)
            for (size_t length : {1u, 2u, 3u, 4u, 6u})
                for (size_t second : {0u, 5u, 9u}) {
                    std::string line(size, 'a');
                    for (size_t i = 0; i < size; ++i)
                        line[i] = static_cast<char>('a' + i % 26);
                    for (size_t i = at; i < at + length && i < size; ++i)
                        line[i] = d;
                    if (second && at + length + second + 4 < size)
                        line.replace(at + length + second, 4, std::string(4, d));
                    EXPECT_EQ(std::string(LineTailComment(line)), reference(line))
                        << size << " " << at << " " << length << " " << second;
                }
    EXPECT_EQ(LineTailComment(Wire("O PD=0 DC=5 MC=3 1.00 ·Касса···к оплате·REG·0503·ABCD-001")),
              Wire("к оплате"));
    EXPECT_EQ(LineTailComment(Wire("O PD=0 DC=5 MC=3 1.00 ·Касса··Q···x····REG·0503·ABCD-001")),
              "");
}

TEST_F(OperationLineTest, BraceLinesAreGroupMarksNotBrokenKinds)
{
    const ParsedOperation open = Parse("O PD=0 DC=5 MC=3 2 ·{····");
    EXPECT_EQ(open.Status, LineStatus::GroupOpen);
    EXPECT_EQ(open.Rec.Text, "{");
    EXPECT_DOUBLE_EQ(open.Rec.Amount, 2);
    EXPECT_EQ(open.Rec.DayStr, "05");
    const ParsedOperation close = Parse("O PD=0 DC=5 MC=3 0.00 ·}····REG·0503000000·ABAA-010");
    EXPECT_EQ(close.Status, LineStatus::GroupClose);
    EXPECT_EQ(close.Rec.Text, "}");
    EXPECT_EQ(close.Rec.AmountStr, Blanks(15));
}

// Only the field names need the kind's node: a line whose kind is not in the
// tree keeps everything else it says.
TEST_F(OperationLineTest, AKindMissingFromTheTreeKeepsTheLinesValues)
{
    const ParsedOperation p =
        Parse("O PD=1 DC=05 MC=03 99.5·Нет такого·Вида·^50···комм·REG·0503101010·ABAA-011");
    EXPECT_EQ(p.Node, nullptr);
    EXPECT_EQ(p.Status, LineStatus::Operation);
    EXPECT_EQ(p.Rec.DayStr, "05");
    EXPECT_EQ(p.Rec.MonthStr, "03");
    EXPECT_EQ(p.Rec.AmountStr, Blanks(11) + "99.5");
    EXPECT_EQ(p.Rec.Text, Wire("Нет такого·Вида·^50"));
    EXPECT_EQ(p.Rec.Comment, "комм"_w);
    EXPECT_EQ(p.Rec.Operator, "REG");
    EXPECT_EQ(p.Rec.TimeStamp, "0503101010");
    EXPECT_EQ(p.Rec.Key, "ABAA-011");
    EXPECT_EQ(p.Rec.FieldValues[0], "50");
    EXPECT_EQ(p.Rec.FieldNames[0], "");
    // Without any tree the same holds.
    EXPECT_EQ(
        ParseOperationLine(Wire("O PD=0 DC=1 MC=2 5·Касса···к·R·S·ABCD-002"), nullptr, m_defaults)
            .Rec.Key,
        "ABCD-002");
}

TEST_F(OperationLineTest, FieldValuesPastTheTenthAreLevelsOnly)
{
    std::string line = "O PD=0 DC=1 MC=2 5·Касса·Приход наличных";
    for (int i = 1; i <= 12; ++i)
        line += "·^" + std::to_string(i);
    const ParsedOperation p = Parse(line + "···");
    EXPECT_TRUE(p.Error.empty());
    EXPECT_EQ(p.Rec.LevelCount, 14);
    EXPECT_EQ(p.Rec.FieldValues[9], "10");
    EXPECT_EQ(p.Rec.Levels[13], "12");
}

// Lines in the form the editor composes read back into the same line.
TEST_F(OperationLineTest, ParseThenComposeGivesTheSameLine)
{
    const char *lines[] = {
        "O PD=0 DC=5 MC=3  100.00 ·Касса·Приход наличных·^50·^51···Оплата·",
        // No amount: three blanks; empty comment: "····".
        "O PD=-1 DC=12 MC=11   ·Склад··Склад получатель·Основной·Поступление товара·^41·^60····",
        "O PD=1 DC=1 MC=1  7.5 ·Касса·Приход наличных·^50·^62···строка&D&Aвторая·",
        "O PD=0 DC=31 MC=12  -3 ·Зарплата·Начисление·^26·^70·^---...---····",
        "O PD=0 DC=5 MC=3 2 ·{····",
        "O PD=0 DC=5 MC=3 0.00 ·}····",
    };
    for (const char *utf8 : lines) {
        const std::string line = Wire(utf8);
        const ParsedOperation p = ParseOperationLine(line, &m_tree.Tree, m_defaults);
        EXPECT_EQ(WinToUtf8(ComposeLineFromRecord(p.Rec)), WinToUtf8(line));
    }
}

// A row count beyond int (only a damaged line has one) once overflowed the
// conversion while composing.
TEST_F(OperationLineTest, AGroupCountBeyondIntIsCutWhenComposed)
{
    const char *cases[][2] = {
        {"O PD=0 DC=5 MC=3 2444444444444 ·{····", "O PD=0 DC=5 MC=3 2147483647 ·{····"},
        {"O PD=0 DC=5 MC=3 -1e20 ·{····", "O PD=0 DC=5 MC=3 -2147483648 ·{····"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WinToUtf8(ComposeLineFromRecord(Parse(c[0]).Rec)), c[1]) << c[0];
}

TEST(OperationKey, PatternEmptyKeyAndSentinel)
{
    EXPECT_TRUE(IsOperationKey("ABAA-001"));
    EXPECT_TRUE(IsOperationKey(kEmptyOperationKey));
    for (const char *bad :
         {"", "ABA-0001", "abaa-001", "ABAA-01", "ABAA-0011", "ABAA 001", "ABAA-00X",
          "\xC0"
          "BAA-001"})
        EXPECT_FALSE(IsOperationKey(bad)) << bad;
    EXPECT_TRUE(IsRegisteredOperationKey("ZZZZ-998"));
    EXPECT_FALSE(IsRegisteredOperationKey("AAAA-000"));
    EXPECT_FALSE(IsRegisteredOperationKey("ZZZZ-999"));
    EXPECT_FALSE(IsRegisteredOperationKey(" ABAA-001"));
}

TEST(InitOperationRecord, SetsTheDefaults)
{
    O r;
    InitOperationRecord(r, test::TestDefaults());
    EXPECT_EQ(r.Day, 7);
    EXPECT_EQ(r.Month, 8);
    EXPECT_EQ(r.Year, 2026);
    EXPECT_EQ(r.DayStr, "1");
    EXPECT_EQ(r.AmountStr, "0.00");
    EXPECT_EQ(r.Text, "Для текущего отчетного периода операции не найдены."_w);
    EXPECT_EQ(r.Operator, "REG");
    EXPECT_EQ(r.TimeStamp, "00000000");
    EXPECT_EQ(r.Key, "AAAA-000");
}
