// The light markup of server reports: the tags of a shown line, the font
// directive, the export file name, the command lines, page breaks, line
// breaks and the HTML document around an exported report.
//
// Texts are Windows-1251 unless a routine says otherwise; lines end with
// CR LF. Upper-casing for the directives is that of Windows-1251.
#pragma once

#include "core/FontInfo.h"
#include "pages/ServerFormText.h"

#include <QDateTime>
#include <string>
#include <string_view>

namespace qdm {

class Session;

// The bounds a font directive's values must keep to; a value outside them
// is ignored like one that is no number (the server is not trusted to send
// a usable font).
inline constexpr int kMinDirectiveFontSize = 4;
inline constexpr int kMaxDirectiveFontSize = 72;
inline constexpr int kMinDirectiveScreenWidth = 200;
inline constexpr int kMaxDirectiveScreenWidth = 10000;

// Removes the tags of one shown line: a "<" followed by a blank is text, a
// "<" in the last position stays; every "&nbsp;" goes. False when a "<"
// has no closing ">": the line keeps its text from that "<" on.
bool RemoveReportTags(std::string &Line);

// True when Line is a font directive (it holds "SCREENWIDTH", any case).
bool IsFontDirective(const std::string &Line);

// Reads the font directive of Line into Font and ScreenWidth, which first
// take the defaults of [FormDefault]. SIZE, SCREENWIDTH and FACE are each
// optional, in any order, quoted or not; a value ends at a blank or ">".
// A size outside 4..72 or a width outside 200..10000 keeps the default.
// The face comes out upper-cased (the line is read upper-cased).
void ApplyFontDirective(const Session &S, FontInfo &Font, int &ScreenWidth,
                        const std::string &Line);

// The file name a report asks its export to have ("<EXPORTFILENAME:" +
// name + ">", the first such line); "report" when none. Works on any
// single-byte text: the caller hands the code page 866 report. The name is
// as the server wrote it; `ExportTarget` makes it safe for the file system.
std::string GetExportFileName(const std::string &Text);

// True for a command line of the server's form (beginning "N:", any case).
bool IsServerCommandLine(std::string_view Line);
// The report without its command lines.
std::string DropServerCommandLines(const std::string &Text);

// Lines beginning with a form feed become page-break markup (closing and
// reopening a PRE block inside one); the rest of such a line is dropped.
std::string InsertPageBreaks(const std::string &Text);

// "<br>" after every line outside TABLE and PRE blocks, except a line that
// is a single tag.
std::string AddLineBreaks(const std::string &Text);

// The same two one line at a time, for a text read in steps: Append adds
// Line (without its CR LF) as the whole-text routine writes it, without
// the CR LF either.
class PageBreaks {
public:
    void Append(std::string_view Line, std::string &Out);

private:
    bool m_inPre = false;
};
class LineBreaks {
public:
    void Append(std::string_view Line, std::string &Out);

private:
    bool m_breaks = true;
};

// Text with "&", "<", ">" and '"' written as entities: for texts that are
// not markup (a caption, a journal cell) placed into a document.
std::string HtmlEscape(const std::string &Text);

// The HTML document around Body: head with Title (escaped here) and the
// Charset, the date and time of Now in the program's Russian formats.
std::string WrapHtmlPage(const std::string &Title, const std::string &Body,
                         const std::string &Charset, const QDateTime &Now);
std::string WrapHtmlPage(const std::string &Title, const std::string &Body,
                         const std::string &Charset);
// What `WrapHtmlPage` writes before the body.
std::string HtmlPageHead(const std::string &Title, const std::string &Charset,
                         const QDateTime &Now);

// `StripReportTags` for the shown lines of form pages: a font directive
// sets the session's `FormFont` and is stored under the form's section
// (once per fill for the same values, not once per line); with the option
// "Показывать HTML в форме" the tags stay.
class ReportMarkup : public ReportMarkupPart {
public:
    explicit ReportMarkup(Session &S) : m_session(S) {}
    bool StripReportTags(std::string &Line, const std::string &Section) override;
    void FillStarted(const std::string &Section) override;

private:
    Session &m_session;
    // What this fill last stored, so that a directive repeated on many
    // lines writes the settings file once.
    bool m_stored = false;
    std::string m_storedSection;
    FontInfo m_storedFont;
    int m_storedWidth = 0;
};

} // namespace qdm
