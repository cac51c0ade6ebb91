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

QString WinToQString(std::string_view s)
{
    QString out;
    out.reserve(static_cast<qsizetype>(s.size()));
    for (unsigned char b : s)
        out.append(QChar(static_cast<char16_t>(Win1251ToUnicode(b))));
    return out;
}

std::string QStringToWin(const QString &s)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(s.size()));
    for (QChar c : s) {
        const int w = UnicodeToWin1251(c.unicode());
        out.push_back(w < 0 ? '?' : static_cast<char>(w));
    }
    return out;
}

std::string Utf8ToWin(std::string_view utf8)
{
    return QStringToWin(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

std::string WinToUtf8(std::string_view win)
{
    return WinToQString(win).toStdString();
}

} // namespace qdm
