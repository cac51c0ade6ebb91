#include "core/CodePages.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace qdm;

namespace {

// The maps as written in the protocol's tables, one byte at a time.
unsigned char ExpectedWinToDos(unsigned b)
{
    if (b >= 0xC0 && b <= 0xEF)
        return b - 0x40;
    if (b >= 0xF0)
        return b - 0x10;
    if (b == 0xB7)
        return 0xFA;
    if (b == 0x7F)
        return 0xFE;
    return b;
}

unsigned char ExpectedDosToWin(unsigned b)
{
    if (b >= 0x80 && b <= 0xAF)
        return b + 0x40;
    if (b >= 0xE0 && b <= 0xEF)
        return b + 0x10;
    if (b == 0xFA)
        return 0xB7;
    if (b == 0xFE)
        return 0x7F;
    return b;
}

unsigned char ExpectedGraphics(unsigned b)
{
    switch (b) {
    case 0xB3:
        return '|';
    case 0xC4:
        return '-';
    case 0xC5:
        return '+';
    case 0xB4:
    case 0xBF:
    case 0xC0:
    case 0xC1:
    case 0xC2:
    case 0xC3:
    case 0xD9:
    case 0xDA:
        return ' ';
    default:
        return b;
    }
}

std::string AllBytes()
{
    std::string s;
    for (int b = 0; b < 256; ++b)
        s.push_back(static_cast<char>(b));
    return s;
}

std::string Map(const std::string &s, unsigned char (*f)(unsigned))
{
    std::string r = s;
    for (char &c : r)
        c = static_cast<char>(f(static_cast<unsigned char>(c)));
    return r;
}

unsigned char ExpectedDosTextToWin(unsigned b)
{
    return ExpectedDosToWin(ExpectedGraphics(b));
}

} // namespace

TEST(CodePages, EveryByteFollowsTheTables)
{
    // Random texts of every length up to a few blocks and at every start
    // within a block, so the block-wise paths and the byte-wise tail all run.
    std::mt19937 rng(3);
    std::string text = AllBytes() + AllBytes();
    for (int i = 0; i < 4096; ++i)
        text.push_back(static_cast<char>(rng()));
    for (size_t start = 0; start < 40; ++start) {
        for (size_t len : {size_t(0), size_t(1), size_t(15), size_t(16), size_t(31), size_t(33),
                           size_t(64) + start, text.size() - start}) {
            const std::string s = text.substr(start, len);
            ASSERT_EQ(WinToDos(s, 255), Map(s, ExpectedWinToDos)) << start << "/" << len;
            ASSERT_EQ(DosToWin(s), Map(s, ExpectedDosToWin)) << start << "/" << len;
            ASSERT_EQ(DosGraphicsToAscii(s), Map(s, ExpectedGraphics)) << start << "/" << len;
            ASSERT_EQ(DosTextToWin(s, 0), Map(s, ExpectedDosTextToWin)) << start << "/" << len;
        }
    }
}

// Texts of many megabytes take another path (written around the caches,
// from an aligned address on): the same bytes, into a new string, into a
// buffer and in place, from starts that leave a head before the alignment.
TEST(CodePages, LargeTextsFollowTheTablesToo)
{
    std::mt19937 rng(5);
    std::string text(9u << 20, '\0');
    for (char &c : text)
        c = static_cast<char>(rng());
    for (size_t start : {size_t(0), size_t(7), size_t(33)}) {
        const std::string_view s = std::string_view(text).substr(start, text.size() - start - 5);
        const std::string win = Map(std::string(s), ExpectedWinToDos);
        const std::string dos = Map(std::string(s), ExpectedDosTextToWin);
        ASSERT_EQ(WinToDos(s, 255), win) << start;
        ASSERT_EQ(DosTextToWin(s, 0), dos) << start;
        std::string buffer;
        DosTextToWinInto(s, buffer);
        ASSERT_EQ(buffer, dos) << start;
        std::string inPlace(s);
        WinToDosInto(inPlace, 255, inPlace);
        ASSERT_EQ(inPlace, win) << start;
    }
}

TEST(CodePages, RoundTripsLoseExactlyTheMergedBytes)
{
    const std::string all = AllBytes();

    // Windows -> 866 -> Windows: the bytes 0x80-0xAF pass WinToDos unchanged
    // and then read as 866 letters, so they come back 0x40 higher (Ё 0xA8
    // comes back as Ш 0xE8). Every other byte survives.
    const std::string back = DosToWin(WinToDos(all, 255));
    for (int b = 0; b < 256; ++b) {
        const int want = (b >= 0x80 && b <= 0xAF) ? b + 0x40 : b;
        EXPECT_EQ(static_cast<unsigned char>(back[b]), want) << "byte " << b;
    }

    // 866 -> Windows -> 866: the letters, the separator 0xFA and 0xFE come
    // back; what DosToWin leaves alone but WinToDos moves does not: 0x7F,
    // 0xB7, 0xC0-0xDF and 0xF0-0xFF except 0xFA and 0xFE.
    const std::string dosBack = WinToDos(DosToWin(all), 255);
    for (int b = 0; b < 256; ++b) {
        const bool lost = b == 0x7F || b == 0xB7 || (b >= 0xC0 && b <= 0xDF) ||
                          (b >= 0xF0 && b != 0xFA && b != 0xFE);
        EXPECT_EQ(dosBack[b] == all[b], !lost) << "byte " << b;
    }

    // The answer path: every 866 letter survives DosTextToWin + WinToDos.
    for (int b = 0x80; b <= 0xEF; b = (b == 0xAF ? 0xE0 : b + 1)) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(WinToDos(DosTextToWin(one, 0), 255), one) << "byte " << b;
    }
}

TEST(CodePages, NamedCases)
{
    EXPECT_EQ(WinToDos("\xB7", 255), "\xFA");
    EXPECT_EQ(DosToWin("\xFA"), "\xB7");
    EXPECT_EQ(DosToWin("\xF0"), "\xF0"); // 866 Ё is not mapped
    EXPECT_EQ(WinToDos("\xA8\xB8", 255), "\xA8\xB8");
    EXPECT_EQ(WinToDos("\xC0\xFF\x7F", 1), "\xC0\xFF\x7F"); // not OEM: unchanged
    EXPECT_EQ(WinToDos("\xC0\xFF", 0), "\xC0\xFF");
    EXPECT_EQ(DosTextToWin("\xDA\xC4\xC4\xC2\xC4\xBF", 0), " -- - ");
    EXPECT_EQ(DosTextToWin("ab\xB3"
                           "cd",
                           0),
              "ab|cd");
    EXPECT_EQ(DosTextToWin("\xC9\xCD\xBB", 0), "\xC9\xCD\xBB"); // double lines untouched
    EXPECT_EQ(DosGraphicsToAscii("\xB3\xC5\x80"), "|+\x80");
    for (const std::string &empty : {WinToDos("", 255), DosToWin(""), DosGraphicsToAscii(""),
                                     DosTextToWin("", 0), CleanTableLine("", ';')})
        EXPECT_EQ(empty, "");
}

TEST(CodePages, CleanTableLine)
{
    const std::pair<std::string, std::string> cases[] = {
        {"| 12 | abc |", "; 12 ; abc ;"},
        {"+----+", ""},
        {"  |x|  ", ";x;"},
        {"-5 + 3", "5  3"}, // every minus and plus goes, not only the rules'
    };
    for (const auto &[s, want] : cases)
        EXPECT_EQ(CleanTableLine(s, ';'), want) << s;
}

TEST(CodePages, ConversionIntoABufferAndInPlace)
{
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "\x80\xAF\xE0\xB3\xC4 x\xFA";
    const std::string want = DosTextToWin(text, 0);

    std::string out;
    DosTextToWinInto(text, out);
    EXPECT_EQ(out, want);

    std::string inPlace = text;
    const char *storage = inPlace.data();
    DosTextToWinInto(inPlace, inPlace);
    EXPECT_EQ(inPlace, want);
    EXPECT_EQ(inPlace.data(), storage);

    // A view into a part of the output string itself.
    std::string part = text;
    DosTextToWinInto(std::string_view(part).substr(3, 500), part);
    EXPECT_EQ(part, want.substr(3, 500));

    std::string win = want;
    WinToDosInto(win, 255, win);
    EXPECT_EQ(win, WinToDos(want, 255));
    std::string same = want;
    WinToDosInto(std::string_view(same).substr(1, 10), 0, same);
    EXPECT_EQ(same, want.substr(1, 10));
}
