/*
 * Converts the server's texts to code page 866 and holds small text helpers. Utf8ToDos decodes
 * UTF-8 one character at a time and gathers Windows-1251 bytes in a run that Dos converts in one
 * batch. Box-drawing characters bypass the run and go straight into the output. SplitAll, Trim,
 * UpperWin and Pad work on bytes.
 */
#include "server/WireText.h"

#include "core/CodePages.h"
#include "core/Win1251.h"

namespace qdm::server {
namespace {

int BoxByte(char32_t cp)
{
    return BoxDrawingDosByte(cp);
}

} // namespace

std::string Dos(std::string_view win)
{
    return WinToDos(win, 255);
}

std::string Utf8ToDos(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::string run; // Windows-1251 text waiting for its conversion
    auto flush = [&] {
        out += Dos(run);
        run.clear();
    };
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        char32_t cp = b0;
        std::size_t len = 1;
        // The lead byte gives the length of the sequence and its payload bits; each continuation
        // byte then adds six low bits.
        if (b0 >= 0xF0) {
            cp = b0 & 0x07;
            len = 4;
        } else if (b0 >= 0xE0) {
            cp = b0 & 0x0F;
            len = 3;
        } else if (b0 >= 0xC0) {
            cp = b0 & 0x1F;
            len = 2;
        } else if (b0 >= 0x80) {
            len = 0; // a stray continuation byte
        }
        // A stray byte, or a sequence cut off by the end of the text, gives one "?" and moves on
        // by a single byte, so the next byte is decoded afresh.
        if (len == 0 || i + len > utf8.size()) {
            run += '?';
            ++i;
            continue;
        }
        for (std::size_t k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += len;
        if (cp == '\n') {
            // For "a\r\n" the run already ends in CR, so only LF is added and the CR is not
            // doubled.
            if (run.empty() || run.back() != '\r')
                run += '\r';
            run += '\n';
            continue;
        }
        const int box = BoxByte(cp);
        if (box >= 0) {
            // The pending run is converted first, so the box byte keeps its place after the text
            // that came before it.
            flush();
            out += static_cast<char>(box);
            continue;
        }
        const int w = UnicodeToWin1251(cp);
        run += w < 0 ? '?' : static_cast<char>(w);
    }
    flush();
    return out;
}

std::vector<std::string> SplitAll(std::string_view s, std::string_view sep)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = s.find(sep, from);
        if (at == std::string_view::npos) {
            parts.emplace_back(s.substr(from));
            return parts;
        }
        parts.emplace_back(s.substr(from, at - from));
        from = at + sep.size();
    }
}

std::string Trim(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    // Every byte up to 32 counts as blank here, tabs and CR LF included; bytes above 127 are never
    // trimmed.
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    return std::string(s.substr(b, e - b));
}

std::string UpperWin(std::string_view s)
{
    std::string r(s);
    for (char &c : r) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 'a' && u <= 'z')
            c = static_cast<char>(u - 32);
        else if (u >= 0xE0) // а..я
            c = static_cast<char>(u - 32);
        else if (u == 0xB8) // ё
            c = static_cast<char>(0xA8);
    }
    return r;
}

std::string Pad(std::string_view s, std::size_t width, bool right)
{
    // A text of exactly `width` bytes comes back unchanged; a longer one keeps its first `width`
    // bytes, whichever way it is padded.
    if (s.size() >= width)
        return std::string(s.substr(0, width));
    const std::string fill(width - s.size(), ' ');
    return right ? std::string(s) + fill : fill + std::string(s);
}

} // namespace qdm::server
