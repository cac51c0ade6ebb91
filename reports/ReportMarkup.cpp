/*
 * Handles the light markup of server report lines: tag removal for shown lines, the font
 * directive, the export file name, server command lines, break markup and the HTML head of an
 * exported report. Directive matching runs on a Windows-1251 upper-cased copy of the line.
 * PageBreaks and LineBreaks carry PRE and TABLE state from one line to the next, so one instance
 * must see a text's lines in order; each whole-text routine uses a single instance. ReportMarkup
 * joins the font directive and tag removal for form pages, remembering what the current fill
 * stored so the settings are written again only when they change.
 */
#include "reports/ReportMarkup.h"

#include "core/Session.h"
#include "core/TextPieces.h"
#include "settings/FormFonts.h"

#include <charconv>
#include <optional>

namespace qdm {

namespace {

// Plain substring search: the caller passes an upper-cased text and an upper-case mark, which is
// how the matching ignores case.
bool HoldsUpper(const std::string &Upper, std::string_view Mark)
{
    return Upper.find(Mark) != std::string::npos;
}

// The value of Attribute in the upper-cased directive Upper: after its name
// and the first "=", up to a blank or ">", without double quotes. Absent
// attribute: nullopt.
std::optional<std::string> DirectiveValue(const std::string &Upper, std::string_view Attribute)
{
    // The first occurrence of the name anywhere in the line is taken. Example: in <FONT SIZE="12"
    // FACE=ARIAL>, SIZE leaves ="12" FACE=ARIAL>, the "=" is cut, the blank ends the value at "12"
    // with its quotes, and the quotes go, giving 12; FACE gives ARIAL.
    const std::size_t at = Upper.find(Attribute);
    if (at == std::string::npos)
        return std::nullopt;
    std::string value = Upper.substr(at + Attribute.size());
    const std::size_t eq = value.find('=');
    // Without any "=" after the name, the value starts right after the name. A blank right after
    // "=" ends the value at once, leaving it empty.
    if (eq != std::string::npos)
        value.erase(0, eq + 1);
    value = value.substr(0, value.find(' '));
    value = value.substr(0, value.find('>'));
    return RemoveChar('"', value);
}

// Value as a whole decimal integer within [Low, High].
std::optional<int> BoundedInteger(const std::string &Value, int Low, int High)
{
    // A leading "+" is skipped because from_chars does not accept one, while a "-" is read by
    // from_chars. "12" passes, "12px" fails on its trailing text, "+" alone fails as empty, and a
    // number too large for int fails on the error code.
    int n = 0;
    const char *first = Value.data();
    const char *last = Value.data() + Value.size();
    if (first != last && *first == '+')
        ++first;
    const auto [end, ec] = std::from_chars(first, last, n);
    if (first == last || ec != std::errc() || end != last || n < Low || n > High)
        return std::nullopt;
    return n;
}

} // namespace

bool RemoveReportTags(std::string &Line)
{
    std::string out;
    out.reserve(Line.size());
    std::size_t i = 0;
    bool ok = true;
    // i is where the text not yet copied begins; each turn copies up to the next "<" and then
    // either keeps it or skips a whole tag through its ">". Example: "a<b>c < d" gives "ac < d".
    while (i < Line.size()) {
        const std::size_t lt = Line.find('<', i);
        // A "<" in the last position is no tag and is kept.
        if (lt == std::string::npos || lt + 1 >= Line.size()) {
            out.append(Line, i, std::string::npos);
            i = Line.size();
            break;
        }
        out.append(Line, i, lt - i);
        // A blank after "<" marks it as text: only the "<" is copied and the scan resumes right
        // after it.
        if (Line[lt + 1] == ' ') {
            out += '<';
            i = lt + 1;
            continue;
        }
        const std::size_t gt = Line.find('>', lt + 1);
        if (gt == std::string::npos) {
            ok = false;
            out.append(Line, lt, std::string::npos);
            i = Line.size();
            break;
        }
        // The tag itself, from "<" through ">", is dropped; a ">" with no "<" before it stays as
        // text.
        i = gt + 1;
    }
    // The non-breaking-space entity is removed, not turned into a blank, and only after the tags
    // are gone, so one formed by the removal of a tag goes as well.
    Line = ReplaceAllRescan(out, "&nbsp;", "");
    return ok;
}

bool IsFontDirective(const std::string &Line)
{
    return HoldsUpper(UpperCaseWin(Line), "SCREENWIDTH");
}

void ApplyFontDirective(const Session &S, FontInfo &Font, int &ScreenWidth, const std::string &Line)
{
    // Defaults are loaded first, so every value the line lacks or gives out of bounds ends at the
    // default, and a line without "<FONT" sets only the defaults.
    LoadDefaultFont(S, Font, ScreenWidth);
    const std::string upper = UpperCaseWin(Line);
    if (!HoldsUpper(upper, "<FONT"))
        return;
    // SCREENWIDTH is looked up before SIZE could match inside another
    // word: no attribute name holds another one.
    if (const auto size = DirectiveValue(upper, "SIZE"))
        if (const auto n = BoundedInteger(*size, kMinDirectiveFontSize, kMaxDirectiveFontSize))
            Font.Size = *n;
    if (const auto width = DirectiveValue(upper, "SCREENWIDTH"))
        if (const auto n =
                BoundedInteger(*width, kMinDirectiveScreenWidth, kMaxDirectiveScreenWidth))
            ScreenWidth = *n;
    // An empty FACE= names no face: the page keeps the family it shows.
    if (const auto face = DirectiveValue(upper, "FACE"))
        Font.Name = *face;
}

std::string GetExportFileName(const std::string &Text)
{
    static const std::string kMark = "<EXPORTFILENAME:";
    // The mark is found in an upper-cased copy and its offset then cuts the original line, so the
    // name keeps the case the server wrote.
    for (const std::string &line : SplitCrLfLines(Text)) {
        const std::string upper = UpperCaseWin(line);
        const std::size_t at = upper.find(kMark);
        if (at == std::string::npos)
            continue;
        // At most 255 bytes after the mark are read, then cut at the first ">" if there is one,
        // and trimmed: "<ExportFileName: Bal 01>" gives "Bal 01", while "<EXPORTFILENAME:>" gives
        // an empty name, not "report".
        const std::string value = line.substr(at + kMark.size(), 255);
        return TrimCopy(value.substr(0, value.find('>')));
    }
    return "report";
}

bool IsServerCommandLine(std::string_view Line)
{
    return Line.size() >= 2 && (Line[0] == 'N' || Line[0] == 'n') && Line[1] == ':';
}

std::string DropServerCommandLines(const std::string &Text)
{
    std::string out;
    out.reserve(Text.size() + 2);
    for (const std::string &line : SplitCrLfLines(Text)) {
        if (IsServerCommandLine(line))
            continue;
        // Every kept line gets CR LF, the last one included, so the result ends with CR LF
        // whenever any line is kept.
        out.append(line);
        out += "\r\n";
    }
    return out;
}

void PageBreaks::Append(std::string_view Line, std::string &Out)
{
    static const std::string kInPre = "</pre><br style=\"page-break-before:always;\"><pre>";
    static const std::string kOutside = "<br style=\"page-break-before:always;\">";
    const std::string upper = UpperCaseWin(std::string(Line));
    // The PRE state is updated before the form feed is looked at, and a line holding both "<PRE>"
    // and "</PRE>" leaves it closed.
    if (HoldsUpper(upper, "<PRE>"))
        m_inPre = true;
    if (HoldsUpper(upper, "</PRE>"))
        m_inPre = false;
    // A form-feed line is replaced whole by break markup; inside PRE the block is closed before
    // the break and reopened after it.
    if (!Line.empty() && Line[0] == '\x0C')
        Out += m_inPre ? kInPre : kOutside;
    else
        Out.append(Line);
}

void LineBreaks::Append(std::string_view Line, std::string &Out)
{
    const std::string upper = UpperCaseWin(std::string(Line));
    // TABLE and PRE switch the same flag, checked in this order, so the last tag looked at wins: a
    // line holding "<PRE>" and "</PRE>" leaves breaks on.
    if (HoldsUpper(upper, "<TABLE"))
        m_breaks = false;
    if (HoldsUpper(upper, "</TABLE>"))
        m_breaks = true;
    if (HoldsUpper(upper, "<PRE>"))
        m_breaks = false;
    if (HoldsUpper(upper, "</PRE>"))
        m_breaks = true;
    Out.append(Line);
    // A single tag starts with "<" and has its first ">" as its last byte: "<p>" is one,
    // "<b>x</b>" is not. An empty line is no tag and gets "<br>" while breaks are on.
    const bool oneTag = !Line.empty() && Line[0] == '<' && Line.find('>') == Line.size() - 1;
    if (m_breaks && !oneTag)
        Out += "<br>";
}

std::string InsertPageBreaks(const std::string &Text)
{
    std::string out;
    out.reserve(Text.size() + 64);
    // One PageBreaks sees every line in order, so a PRE opened on one line is still open for a
    // form feed further on.
    PageBreaks breaks;
    for (const std::string &line : SplitCrLfLines(Text)) {
        breaks.Append(line, out);
        out += "\r\n";
    }
    return out;
}

std::string AddLineBreaks(const std::string &Text)
{
    std::string out;
    out.reserve(Text.size() + Text.size() / 8 + 8);
    // One instance for the whole text, as in InsertPageBreaks, so TABLE and PRE state carry over
    // from line to line.
    LineBreaks breaks;
    for (const std::string &line : SplitCrLfLines(Text)) {
        breaks.Append(line, out);
        out += "\r\n";
    }
    return out;
}

std::string HtmlEscape(const std::string &Text)
{
    std::string out;
    out.reserve(Text.size());
    for (const char c : Text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string WrapHtmlPage(const std::string &Title, const std::string &Body,
                         const std::string &Charset, const QDateTime &Now)
{
    // The body is appended unchanged; only the title is escaped, and the charset goes into the
    // head as given.
    std::string out = HtmlPageHead(Title, Charset, Now);
    out.reserve(out.size() + Body.size());
    out += Body;
    return out;
}

std::string HtmlPageHead(const std::string &Title, const std::string &Charset, const QDateTime &Now)
{
    std::string out;
    out += "<html>\r\n<!-- Produced by Zerezi-ZA ver. 1.99.99 G8; Date: ";
    // The date is day.month.year with leading zeros, while the hour has none, so five past nine in
    // the morning shows as "9:05:03".
    out += Now.toString(QStringLiteral("dd.MM.yyyy")).toStdString();
    out += " Time: ";
    out += Now.toString(QStringLiteral("H:mm:ss")).toStdString();
    out += " -->\r\n<head>\r\n\t<title>";
    out += HtmlEscape(Title);
    out += "</title>\r\n"
           "\t<LINK REV=\"made\" HREF=\"mailto:\">\r\n"
           "\t<META NAME=\"author\" content=\"\">\r\n"
           "\t<META name=\"keywords\" content=\"\">\r\n"
           "\t<META name=\"description\" content=\"\">\r\n"
           "       <META http-equiv=\"Content-Type\" content=\"text/html; charset=";
    out += Charset;
    out += "\">\r\n</head>\r\n";
    return out;
}

std::string WrapHtmlPage(const std::string &Title, const std::string &Body,
                         const std::string &Charset)
{
    // Uses the current local date and time as Now.
    return WrapHtmlPage(Title, Body, Charset, QDateTime::currentDateTime());
}

void ReportMarkup::FillStarted(const std::string &Section)
{
    // A new fill forgets what was stored, so the first directive of the fill is stored even when
    // it repeats the last fill's values.
    m_stored = false;
    m_storedSection = Section;
}

bool ReportMarkup::StripReportTags(std::string &Line, const std::string &Section)
{
    if (IsFontDirective(Line)) {
        // The width starts at zero and takes the default or the directive's value from
        // ApplyFontDirective; the session font changes on every directive line, whether it is
        // stored or not.
        int width = 0;
        ApplyFontDirective(m_session, m_session.FormFont, width, Line);
        // Storing is skipped only when section, font and width all match what this fill last
        // stored; any change stores again and becomes the new comparison.
        const bool same = m_stored && m_storedSection == Section &&
                          m_storedFont == m_session.FormFont && m_storedWidth == width;
        if (!same) {
            SaveFormFont(Section, m_session.FormFont, width);
            m_stored = true;
            m_storedSection = Section;
            m_storedFont = m_session.FormFont;
            m_storedWidth = width;
        }
    }
    // With ShowHtml set, the line, a directive included, keeps all its tags and counts as well
    // formed.
    if (m_session.Regimes.ShowHtml)
        return true;
    return RemoveReportTags(Line);
}

} // namespace qdm
