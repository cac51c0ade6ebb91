#include "core/AnswerChecks.h"

#include "core/ColorRef.h"
#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"

namespace qdm {
namespace {

char UpperLatin(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// True when the characters of `s` from index `i` are `word` in any Latin case.
bool MatchesAt(const std::string &s, std::size_t i, const char *word)
{
    for (std::size_t k = 0; word[k]; ++k) {
        if (i + k >= s.size() || UpperLatin(s[i + k]) != word[k])
            return false;
    }
    return true;
}

std::string RemoveAll(std::string s, const std::string &what)
{
    if (what.empty())
        return s;
    std::size_t pos = 0;
    while ((pos = s.find(what, pos)) != std::string::npos)
        s.erase(pos, what.size());
    return s;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = UpperLatin(c);
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool AnswerHasServerError(const std::string &Answer)
{
    return Answer.find("E-") != std::string::npos;
}

std::string ServerErrorMessage(const std::string &Directive, const std::string &Answer,
                               const std::string &credentials)
{
    const std::string crlf = "\r\n";
    std::string answer = Answer;
    std::string reference;
    const std::size_t apostrophe = Answer.find('\'');
    if (apostrophe != std::string::npos) {
        answer = Answer.substr(0, apostrophe);
        reference = crlf + crlf + "Справочно - последний номер счета :"_w + crlf +
                    Answer.substr(apostrophe, 255);
    }
    return "Ошибка!"_w + crlf + crlf + "Директива: "_w + crlf + RemoveAll(Directive, credentials) +
           crlf + crlf + "Ответ сервера"_w + ": " + crlf + answer + reference;
}

MaybeMessage AnswerFailure(const Session &S, const std::string &Directive,
                           const std::string &Answer, bool LinkFailed)
{
    // A failed exchange is no server answer at all; it must not pass as
    // success.
    if (!LinkFailed && !AnswerHasServerError(Answer))
        return std::nullopt;
    return ErrorBoxMessage(ServerErrorMessage(Directive, Answer, S.Credentials));
}

std::optional<std::uint32_t> HtmlFontColor(const std::string &Line)
{
    // Most lines hold no tag at all: they are black without a scan.
    if (Line.find('<') == std::string::npos)
        return ColorRefOf(0, 0, 0);
    std::string colour = "#000000";
    bool insideTag = false;
    bool afterFont = false;
    bool inValue = false;
    std::size_t i = 0;
    while (i < Line.size()) {
        const char c = Line[i];
        if (c == '<') {
            insideTag = true;
        } else if (c == '>') {
            insideTag = false;
            inValue = false;
        } else if (insideTag && MatchesAt(Line, i, "FONT")) {
            // Any FONT tag, a closing one too, starts an empty colour; the
            // character after "FONT" is skipped with it.
            afterFont = true;
            colour.clear();
            i += 5;
            continue;
        } else if (afterFont && MatchesAt(Line, i, "COLOR=")) {
            inValue = true;
            i += 6;
            continue;
        } else if (inValue) {
            if (c == ' ')
                inValue = false;
            else if (colour.size() < 255)
                colour.push_back(c);
        }
        ++i;
    }
    colour = TrimCopy(colour);
    if (!colour.empty() && colour[0] == '"')
        colour.erase(0, 1);
    // Pairs by position: 2-3 red, 4-5 green, 6-7 blue (1 holds "#"). A pair
    // may be short or empty when the text is; an empty pair reads as 0.
    std::uint8_t parts[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        const std::size_t from = 1 + 2 * static_cast<std::size_t>(k);
        const std::string pair = from < colour.size() ? colour.substr(from, 2) : std::string();
        unsigned value = 0;
        for (char h : pair) {
            const int d = HexDigit(h);
            if (d < 0)
                return std::nullopt;
            value = value * 16 + static_cast<unsigned>(d);
        }
        parts[k] = static_cast<std::uint8_t>(value);
    }
    return ColorRefOf(parts[0], parts[1], parts[2]);
}

} // namespace qdm
