// The program's text model: byte strings in Windows-1251.
//
// * `WinToQString` / `QStringToWin` are the one converter pair between the
//   logic's byte strings and the widgets' QString. Characters that Windows-1251
//   cannot hold become '?'.
// * `operator""_w` turns a UTF-8 literal in a source file into its
//   Windows-1251 bytes at compile time: `std::string s = "Ошибка!"_w;`.
//   A character with no Windows-1251 form is a compile error.
//
// The code page 866 tables of the wire are a separate matter (CodePages.h).
#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace qdm {

QString WinToQString(std::string_view s);
std::string QStringToWin(const QString &s);

// Unicode code point of a Windows-1251 byte.
char32_t Win1251ToUnicode(unsigned char b);
// Windows-1251 byte of a code point; -1 when there is none.
int UnicodeToWin1251(char32_t cp);

// Runtime form of the literal helper, for UTF-8 text that is not a literal.
std::string Utf8ToWin(std::string_view utf8);
std::string WinToUtf8(std::string_view win);

namespace detail {

constexpr char32_t kWin1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F};

constexpr int EncodeCodePoint(char32_t cp)
{
    if (cp < 0x80)
        return static_cast<int>(cp);
    for (int i = 0; i < 128; ++i)
        if (kWin1251High[i] == cp)
            return 0x80 + i;
    return -1;
}

template <std::size_t N>
struct Utf8Literal {
    char bytes[N]{};
    constexpr Utf8Literal(const char (&s)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            bytes[i] = s[i];
    }
};

template <std::size_t N>
struct WinBytes {
    char data[N]{};
    std::size_t size = 0;
};

// Throws (a compile error in a constant expression) on bad UTF-8 or on a
// character that Windows-1251 lacks.
template <std::size_t N>
constexpr WinBytes<N> EncodeLiteral(const char (&s)[N])
{
    WinBytes<N> out;
    std::size_t i = 0;
    const std::size_t len = N - 1; // the literal's terminating zero
    while (i < len) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        char32_t cp = 0;
        std::size_t extra = 0;
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            cp = b0 & 0x1F;
            extra = 1;
        } else if ((b0 & 0xF0) == 0xE0) {
            cp = b0 & 0x0F;
            extra = 2;
        } else if ((b0 & 0xF8) == 0xF0) {
            cp = b0 & 0x07;
            extra = 3;
        } else {
            throw "invalid UTF-8 in a literal";
        }
        if (extra && i + extra >= len)
            throw "truncated UTF-8 in a literal";
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto bk = static_cast<unsigned char>(s[i + k]);
            if ((bk & 0xC0) != 0x80)
                throw "invalid UTF-8 in a literal";
            cp = (cp << 6) | (bk & 0x3F);
        }
        const int w = EncodeCodePoint(cp);
        if (w < 0)
            throw "a character of the literal has no Windows-1251 form";
        out.data[out.size++] = static_cast<char>(w);
        i += extra + 1;
    }
    return out;
}

} // namespace detail

namespace literals {

template <detail::Utf8Literal L>
std::string operator""_w()
{
    static constexpr auto encoded = detail::EncodeLiteral(L.bytes);
    return std::string(encoded.data, encoded.size);
}

} // namespace literals

using namespace literals;

} // namespace qdm
