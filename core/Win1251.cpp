#include "core/Win1251.h"

namespace qdm {

char32_t Win1251ToUnicode(unsigned char b)
{
    return b < 0x80 ? char32_t(b) : detail::kWin1251High[b - 0x80];
}

int UnicodeToWin1251(char32_t cp)
{
    if (cp < 0x80)
        return static_cast<int>(cp);
    // Cyrillic А..я is the common case: one subtraction instead of a scan.
    if (cp >= 0x0410 && cp <= 0x044F)
        return static_cast<int>(cp - 0x0410 + 0xC0);
    return detail::EncodeCodePoint(cp);
}

namespace {

// Every Windows-1251 byte as its UTF-16 unit (all of them lie in the BMP).
constexpr std::array<char16_t, 256> MakeWinToUtf16()
{
    std::array<char16_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[static_cast<std::size_t>(b)] = static_cast<char16_t>(
            b < 0x80 ? char32_t(b) : detail::kWin1251High[static_cast<std::size_t>(b - 0x80)]);
    return t;
}

constexpr std::array<char16_t, 256> kWinToUtf16 = MakeWinToUtf16();

} // namespace

QString WinToQString(std::string_view s)
{
    // Written in place: the list of a form turns thousands of lines a page.
    QString out(static_cast<qsizetype>(s.size()), Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    for (unsigned char b : s)
        *dst++ = kWinToUtf16[b];
    return out;
}

std::string QStringToWin(const QString &s)
{
    std::string out(static_cast<std::size_t>(s.size()), '\0');
    char *dst = out.data();
    for (QChar c : s) {
        const int w = UnicodeToWin1251(c.unicode());
        *dst++ = w < 0 ? '?' : static_cast<char>(w);
    }
    return out;
}

std::string Utf8ToWin(std::string_view utf8)
{
    return QStringToWin(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string WinToUtf8(std::string_view win)
{
    // Straight from the bytes, without a QString between: the server turns
    // every text it writes into the books this way, several per request.
    std::string out;
    out.reserve(win.size() * 3); // a byte is at most three bytes of UTF-8
    for (unsigned char b : win) {
        const char16_t u = kWinToUtf16[b];
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

} // namespace qdm
