#include "core/TextPieces.h"

#include "core/Win1251.h"

#include <QString>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace qdm;

namespace {

const std::string D = "\xB7"; // the field separator "·"
const std::string CRLF = "\r\n";

} // namespace

TEST(TextPieces, FetchCutsAtTheFirstDelimiter)
{
    std::string S = "A" + D + "B" + D + "C", Head;
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"A", "B" + D + "C"}, {"B", "C"}, {"C", ""}, {"", ""}};
    for (const auto &[head, rest] : steps) {
        Fetch(S, D, Head);
        EXPECT_EQ(Head, head);
        EXPECT_EQ(S, rest);
    }

    struct Case {
        std::string s, delim, head, rest;
    };
    const Case cases[] = {
        {"abc", ",", "abc", ""}, // absent: everything to Head
        {"a,b", "", "a,b", ""},  // empty delimiter: the same
        {",ab", ",", "", "ab"},  // at the start
        {"ab,", ",", "ab", ""},  // at the end
        {"k\r\nv\r\nw", CRLF, "k", "v\r\nw"},
        {"", ",", "", ""},
    };
    for (const Case &c : cases) {
        std::string s = c.s, head = "junk";
        Fetch(s, c.delim, head);
        EXPECT_EQ(head, c.head) << c.s;
        EXPECT_EQ(s, c.rest) << c.s;
        EXPECT_EQ(TextBefore(c.s, c.delim), c.head) << c.s;
    }
}

TEST(TextPieces, NextTokenReadsLikeTheDispatcherLoop)
{
    struct Step {
        std::string token;
        int pos;
    };
    struct Case {
        std::string s, delim;
        int pos;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // A one-character delimiter at the very end belongs to the token.
        {"ab,cd,", ",", 1, {{"ab", 4}, {"cd,", 7}, {"", 8}}},
        // Position 0 compares like position 1.
        {D + "T X", D + "T ", 0, {{"", 3}}},
        // Found at I < L: token before it; absent: rest and Pos = L + 2.
        {"ab,cd", ",", 1, {{"ab", 4}, {"cd", 7}}},
        // A text ending with CR LF leaves Pos = L after its last line.
        {"L1\r\nL2\r\n", CRLF, 1, {{"L1", 5}, {"L2", 8}}},
        {"L1\r\nX", CRLF, 1, {{"L1", 5}}},
        {"\r\n\r\nA", CRLF, 1, {{"", 3}, {"", 5}}},
        // Pos beyond L on entry.
        {"ab", ",", 5, {{"", 6}}},
        {"", ",", 1, {{"", 2}}},
        // Pos below 1 with the delimiter further on reads from the start.
        {"ab,cd", ",", 0, {{"ab", 4}}},
        // An empty delimiter gives the rest at once, so loops move on.
        {"abc", "", 2, {{"bc", 5}}},
    };
    for (const Case &c : cases) {
        int pos = c.pos;
        for (const Step &step : c.steps) {
            EXPECT_EQ(NextToken(pos, c.s, c.delim), step.token) << c.s;
            EXPECT_EQ(pos, step.pos) << c.s;
        }
    }

    // The dispatcher's loop: read lines while Pos < L. A last line of one
    // character after a CR LF is not read (Pos lands on L).
    const std::string answer = "L1\r\nL2\r\nX";
    std::vector<std::string> lines;
    for (int pos = 1; pos < static_cast<int>(answer.size());)
        lines.push_back(NextToken(pos, answer, CRLF));
    EXPECT_EQ(lines, (std::vector<std::string>{"L1", "L2"}));
}

TEST(TextPieces, CuttingAtTheLastCharacter)
{
    struct Case {
        std::string s;
        char c;
        std::string head, tail;
    };
    const Case cases[] = {
        {"C:\\DIR\\FILE", '\\', "C:\\DIR", "FILE"},
        {"FILE", '\\', "", "FILE"},
        {"C:\\DIR\\", '\\', "C:\\DIR", ""},
        {"\\", '\\', "", ""},
        {"", '\\', "", ""},
    };
    for (const Case &c : cases) {
        std::string s = c.s, tail = "junk";
        SplitAtLastChar(s, c.c, tail);
        EXPECT_EQ(s, c.head) << c.s;
        EXPECT_EQ(tail, c.tail) << c.s;
        EXPECT_EQ(TextAfterLastChar(c.s, c.c), c.tail) << c.s;
    }
}

TEST(TextPieces, TextBetweenAndTheCloseBound)
{
    struct CharsCase {
        std::string s, want;
    };
    const CharsCase chars[] = {
        {"[x]", "x"},       {"[]", ""},     {"x]", ""}, {"[x", ""},
        {"a[bc]d]e", "bc"}, {"]a[b]", "b"}, {"", ""},
    };
    for (const CharsCase &c : chars)
        EXPECT_EQ(TextBetweenChars(c.s, '[', ']'), c.want) << c.s;

    struct Case {
        char open;
        std::string close, s, want;
    };
    const Case cases[] = {
        {'|', "|", "|ab|c", "ab"},
        {'|', "|", "|ab|", ""}, // a Close at the very end is not found
        {'|', "|", "||x", ""},
        {'<', ">", "no open here> x", "no open here"}, // Open absent: from position 1
        {'<', "/>", "a<tag/> ", "tag"},
        {'<', ">", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextBetween(c.open, c.close, c.s), c.want) << c.s;
}

TEST(TextPieces, FirstTwoWords)
{
    const std::pair<std::string, std::string> cases[] = {
        {"R FORM extra words", "R FORM"},
        {"R FORM", "R FORM"},
        {"ONE", "ONE"},
        {" x y", " x"},
        {"  x", "  x"}, // second blank at position 2
        {"", ""},
    };
    for (const auto &[s, want] : cases)
        EXPECT_EQ(FirstTwoWords(s), want) << s;
}

TEST(TextPieces, SplitAfterDotFillsFromTheSeparatorOn)
{
    TSmallArrayOfStrings parts;
    parts.fill("old");
    SplitAfterDot("?1 Q" + D + "A\r\nB\rC\n\r\nE\r\n", parts);
    const TSmallArrayOfStrings want = {D + "A", "B", "C", "", "E", "old", "old", "old"};
    EXPECT_EQ(parts, want);

    parts.fill("old");
    SplitAfterDot("no separator\r\nhere", parts);
    EXPECT_EQ(parts[0], "old");

    std::string many = D;
    for (int i = 1; i <= 10; ++i)
        many += std::to_string(i) + "\r\n";
    SplitAfterDot(many, parts);
    EXPECT_EQ(parts[0], D + "1");
    EXPECT_EQ(parts[7], "8");
}

TEST(TextPieces, NextPathSegmentReadsTreeLevels)
{
    struct Step {
        std::string segment;
        int len;
        std::string path;
    };
    struct Case {
        std::string path;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"A" + D + "B" + D, {{"A", 255, D + "B" + D}, {"B", 255, D}, {"", 255, ""}}},
        {D + D + "0000001AB" + D + "Name" + D + "C" + D,
         {{"0000001AB", 9, D + "C" + D}, {"C", 255, D}}},
        // A last level without a following "·" is never returned.
        {D + "X", {{"", 255, "X"}, {"", 255, "X"}}},
        {D + D + "CODE", {{"CODE", 9, ""}}},
    };
    for (const Case &c : cases) {
        std::string path = c.path, segment = "junk";
        unsigned char len = 0;
        for (const Step &step : c.steps) {
            NextPathSegment(path, len, segment);
            EXPECT_EQ(segment, step.segment) << c.path;
            EXPECT_EQ(len, step.len) << c.path;
            EXPECT_EQ(path, step.path) << c.path;
        }
    }
}

TEST(TextPieces, QuestionTextOfQuestionLines)
{
    const std::pair<std::string, std::string> cases[] = {
        {"?1 " + "Сумма"_w + D + "R X", "Сумма"_w},
        {"?123 " + "Дата"_w, "Дата"_w},
        {"?12   spaced", "spaced"},
        {"N:X", "Err ? absent"},
        {"", "Err ? absent"},
        {"?1234567", "567"}, // no blank among 3..5: read from position 6
        {"?12345", "5"},     // position 6 is the last: that one character
        {"?1 ", " "},
        // Too short for a number and a blank: nothing past the end is read.
        {"?", ""},
        {"?1", ""},
        {"?12", ""},
        {"?123", ""},
    };
    for (const auto &[line, want] : cases)
        EXPECT_EQ(QuestionText(line), want) << line;

    EXPECT_EQ(QuestionOrText("?2 Text" + D + "x"), "Text");
    EXPECT_EQ(QuestionOrText("plain " + D + " line"), "plain " + D + " line");
    EXPECT_EQ(QuestionOrText(""), "");

    EXPECT_EQ(DotMarkFor(""), D);
    EXPECT_EQ(DotMarkFor(D + "X"), "");
    EXPECT_EQ(DotMarkFor("X" + D), D);
}

TEST(TextPieces, SearchingKeepsItsBounds)
{
    struct Case {
        std::string sub, s;
        int start, want;
    };
    const Case posFrom[] = {
        {"]", "[x]", 1, 0}, // ends at the last character: not found
        {"x]", "[x] ", 1, 2}, {"a", "a", 1, 0},     {"a", "ab", 1, 1},
        {"ab", "abab", 1, 1}, {"ab", "abab", 2, 0}, // the second one ends at the last character
        {"b", "abcb", 3, 0},  {"", "abc", 2, 2},    {"", "abc", 4, 0},
        {"x", "", 1, 0},      {"b", "abc", 0, 2}, // Start below 1 counts as 1
    };
    for (const Case &c : posFrom)
        EXPECT_EQ(PosFrom(c.sub, c.s, c.start), c.want) << c.sub << " in " << c.s;

    EXPECT_EQ(PosCharFrom(']', "[x]", 1), 3);
    EXPECT_EQ(PosCharFrom(']', "[x]", 4), 0);
    EXPECT_EQ(PosCharFrom('a', "abca", 2), 4);
    EXPECT_EQ(PosCharFrom('a', "abc", -3), 1);
    EXPECT_EQ(PosCharFrom('\xB7', "x\xB7", 1), 2);

    const Case lastPos[] = {
        {"ab", "abXab", 0, 4}, {"ab", "abXa", 0, 1}, {"q", "abc", 0, 0},
        {"", "abc", 0, 3},     {"a", "", 0, 0},      {"", "", 0, 0},
    };
    for (const Case &c : lastPos)
        EXPECT_EQ(LastPos(c.sub, c.s), c.want) << c.sub << " in " << c.s;
}

// The rescanning replacement, written as the rule reads: replace the first
// Old, search again from the start. Only for pairs where New lacks Old; the
// cap stops runaway rewriting in the random test below.
static std::string RescanByTheRule(std::string s, const std::string &Old, const std::string &New)
{
    for (int guard = 0; guard < 10000; ++guard) {
        const size_t p = s.find(Old);
        if (p == std::string::npos)
            return s;
        s.replace(p, Old.size(), New);
    }
    return "<runaway>";
}

// The forward replacement, transcribed step by step with PosFrom.
static std::string ForwardByTheRule(std::string s, const std::string &Old, const std::string &New)
{
    int p = PosFrom(Old, s, 1);
    while (p > 0) {
        s = s.substr(0, p - 1) + New + s.substr(p - 1 + Old.size());
        p = PosFrom(Old, s, p + static_cast<int>(New.size()) + 1);
    }
    return s;
}

TEST(TextPieces, ReplaceAllRescan)
{
    struct Case {
        std::string s, Old, New, want;
    };
    const Case cases[] = {
        {"a&D&Ab", "&D&A", "\r\n", "a\r\nb"},
        {"x&nbsp;y&nbsp;", "&nbsp;", "", "xy"},
        {"aabb", "ab", "", ""}, // an Old formed across a replacement goes too
        {"abc", "", "X", "abc"},
        {"", "a", "b", ""},
        // New containing Old: one pass, inserted text not searched again.
        {"a&b&", "&", "&&", "a&&b&&"},
        {"aa", "a", "aa", "aaaa"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReplaceAllRescan(c.s, c.Old, c.New), c.want) << c.s;

    // Against the rule itself on random texts over a small alphabet.
    std::mt19937 rng(7);
    const auto word = [&](int maxLen) {
        std::string w(rng() % (maxLen + 1), ' ');
        for (char &ch : w)
            ch = "ab"[rng() % 2];
        return w;
    };
    for (int i = 0; i < 3000; ++i) {
        const std::string s = word(12), Old = word(3), New = word(3);
        if (Old.empty() || New.find(Old) != std::string::npos)
            continue;
        const std::string want = RescanByTheRule(s, Old, New);
        if (want != "<runaway>") {
            ASSERT_EQ(ReplaceAllRescan(s, Old, New), want) << s << " " << Old << "->" << New;
        }
    }
}

TEST(TextPieces, ReplaceAllForward)
{
    struct Case {
        std::string s, Old, New, want;
    };
    const Case cases[] = {
        {"A\r\nB\r\n", CRLF, "\r\nP", "A\r\nPB\r\n"}, // the final CR LF stays
        {"A\r\nB\r\nC", CRLF, "\r\nP", "A\r\nPB\r\nPC"},
        {"aab", "a", "b", "bab"}, // the Old right after an inserted New is skipped
        {"abc", "", "X", "abc"},  // empty Old: unchanged, and it returns
        {"x", "x", "yy", "x"},
        {"", "a", "b", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReplaceAllForward(c.s, c.Old, c.New), c.want) << c.s;

    std::mt19937 rng(11);
    const auto word = [&](int maxLen) {
        std::string w(rng() % (maxLen + 1), ' ');
        for (char &ch : w)
            ch = "ab\r\n"[rng() % 4];
        return w;
    };
    for (int i = 0; i < 3000; ++i) {
        const std::string s = word(14), Old = word(2), New = word(4);
        if (Old.empty())
            continue;
        ASSERT_EQ(ReplaceAllForward(s, Old, New), ForwardByTheRule(s, Old, New));
    }

    EXPECT_EQ(ReplaceChar(',', '.', "1,5,6"), "1.5.6");
    EXPECT_EQ(RemoveChar('\x11', "a\x11"
                                 "b\x11"),
              "ab");
}

TEST(TextPieces, PaddingAndTrimming)
{
    EXPECT_EQ(Spaces(3), "   ");
    EXPECT_EQ(Spaces(0), "");
    EXPECT_EQ(Spaces(-2), "");
    EXPECT_EQ(PadLeftWithChar('0', 3, "42"), "00042");
    EXPECT_EQ(PadLeftWithChar('0', -1, "42"), "42");

    EXPECT_EQ(PadPair12("ABCDEFGHIJKLMN", "X"), "ABCDEFGHIJKLX" + Spaces(11));
    EXPECT_EQ(PadPair12("", ""), Spaces(24));
    EXPECT_EQ(PadPair12("A", "BCDEFGHIJKLMNOP"), std::string("A") + Spaces(11) + "BCDEFGHIJKLM");

    // Bytes 0 to 32 go; the upper half (letters, 0xA0) is not blank.
    const std::string s = std::string("\0\t \r\n", 5) + "\xC0 x\xA0" + "\x1F ";
    EXPECT_EQ(TrimCopy(s), "\xC0 x\xA0");
    EXPECT_EQ(TrimLeftCopy(s), "\xC0 x\xA0\x1F ");
    EXPECT_EQ(TrimRightCopy(s), std::string("\0\t \r\n", 5) + "\xC0 x\xA0");
    EXPECT_EQ(TrimCopy(" \t "), "");
    EXPECT_EQ(TrimCopy(""), "");
}

TEST(TextPieces, CasingFollowsWindows1251Letters)
{
    EXPECT_EQ(UpperCaseWin("ёжик Ёлка abc·"_w), "ЁЖИК ЁЛКА ABC·"_w);
    EXPECT_EQ(LowerCaseWin("ЁЖИК ABC"_w), "ёжик abc"_w);
    EXPECT_EQ(UpperCaseLatin("abc ёж"_w), "ABC ёж"_w);
    EXPECT_EQ(LowerCaseLatin("ABC ЁЖ"_w), "abc ЁЖ"_w);

    // Every byte against Qt's Unicode casing, where the result exists in
    // Windows-1251.
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        const QString q = WinToQString(one);
        const auto expect = [&](const QString &cased) {
            const int w = cased.size() == 1 ? UnicodeToWin1251(cased.at(0).unicode()) : -1;
            return w < 0 ? one : std::string(1, static_cast<char>(w));
        };
        EXPECT_EQ(UpperCaseWin(one), expect(q.toUpper())) << "byte " << b;
        EXPECT_EQ(LowerCaseWin(one), expect(q.toLower())) << "byte " << b;
    }

    const std::pair<std::string, std::string> cap[] = {
        {"иВАНОВ"_w, "Иванов"_w}, {"ёлка"_w, "Ёлка"_w}, {"a"_w, "A"}, {"я"_w, "Я"_w}, {"", ""},
        {"1ABC", "1abc"},
    };
    for (const auto &[s, want] : cap)
        EXPECT_EQ(CapitalizeFirst(s), want) << s;
}

TEST(TextPieces, IndexOfLongestAndYearOf)
{
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{}, 0}, {{"", ""}, 0}, {{"a", "bbb", "ccc", "dd"}, 1}, {{"", "x"}, 1}, {{"xx", "y"}, 0},
    };
    for (const auto &[list, want] : cases)
        EXPECT_EQ(IndexOfLongest(list), want);

    using namespace std::chrono;
    EXPECT_EQ(YearOf(year(2024) / February / 29), 2024);
    EXPECT_EQ(YearOf(sys_days(year(1999) / December / 31) + days(1)), 2000);
}
