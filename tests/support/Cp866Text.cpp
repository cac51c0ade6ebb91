/*
 * Turns a UTF-8 test text into code page 866 bytes, one character at a time. A line feed becomes
 * CR LF. A character that DosGraphicUnicode maps some byte from 0xB0 to 0xDF to becomes that byte.
 * Any other character goes through Windows-1251.
 */
#include "support/Cp866Text.h"

#include "core/CodePages.h"
#include "core/Win1251.h"

#include <QString>

namespace qdm::test {

std::string Cp866(std::string_view Utf8)
{
    std::string out;
    const QString text = QString::fromUtf8(Utf8.data(), static_cast<qsizetype>(Utf8.size()));
    for (const QChar ch : text) {
        const char32_t cp = ch.unicode();
        if (cp == '\n') {
            out += "\r\n";
            continue;
        }
        int graphic = 0xB0;
        while (graphic <= 0xDF && DosGraphicUnicode(static_cast<unsigned char>(graphic)) != cp)
            ++graphic;
        if (graphic <= 0xDF) {
            out += static_cast<char>(graphic);
        } else {
            // A character Windows-1251 cannot hold (a negative result) is written as '?' before
            // the conversion to 866.
            const int win = UnicodeToWin1251(cp);
            out += WinToDos(std::string(1, static_cast<char>(win < 0 ? '?' : win)), 255);
        }
    }
    return out;
}

} // namespace qdm::test
