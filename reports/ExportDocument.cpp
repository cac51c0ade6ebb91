#include "reports/ExportDocument.h"

#include "core/CodePages.h"
#include "core/Win1251.h"
#include "link/TcpFrame.h"
#include "reports/BoxTables.h"
#include "reports/ReportMarkup.h"

#include <vector>

namespace qdm {

const char *ExportExtension(ExportTarget Target)
{
    switch (Target) {
    case ExportTarget::Text:
        return ".txt";
    case ExportTarget::Word:
        return ".doc";
    case ExportTarget::Spreadsheet:
        return ".xls";
    case ExportTarget::Browser:
        return ".htm";
    }
    return ".htm";
}

std::string AnswerWithoutStamp(const std::string &Answer)
{
    std::string stamp;
    std::size_t bodyPos = 0;
    SplitDataStamp(Answer, stamp, bodyPos);
    return bodyPos == 0 ? Answer : Answer.substr(bodyPos - 1);
}

std::string GraphicsAsEntities(const std::string &TextCp866)
{
    std::string out;
    out.reserve(TextCp866.size());
    for (const char c : TextCp866) {
        if (const char32_t u = DosGraphicUnicode(static_cast<unsigned char>(c)))
            out += "&#" + std::to_string(static_cast<unsigned>(u)) + ';';
        else
            out += c;
    }
    return out;
}

namespace {

// How many lines go by between two looks at the caller's Stop.
constexpr std::size_t kLinesPerStep = 4096;

// Calls Each(line) for every line of Text (ended by CR LF or by the end);
// false when Stop said true.
template <typename F>
bool ForEachLine(std::string_view Text, const std::function<bool()> &Stop, F Each)
{
    std::size_t pos = 0, count = 0;
    while (pos < Text.size()) {
        if (Stop && ++count % kLinesPerStep == 0 && Stop())
            return false;
        std::size_t end = Text.find("\r\n", pos);
        if (end == std::string_view::npos)
            end = Text.size();
        Each(Text.substr(pos, end - pos));
        pos = end + 2;
    }
    return true;
}

// The body of Report (code page 866) appended to Out, as `ReportBody`
// makes it; false when Stop said true.
bool AppendReportBody(std::string_view ReportCp866, ExportTarget Target,
                      const std::function<bool()> &Stop, std::string &Out)
{
    // The spreadsheet's tables need the whole text; the other targets go
    // line by line through the report itself.
    std::optional<std::string> tables;
    if (Target == ExportTarget::Spreadsheet) {
        tables = TextToHtml(DropServerCommandLines(std::string(ReportCp866)), Stop);
        if (!tables)
            return false;
    }
    const std::string_view text = tables ? std::string_view(*tables) : ReportCp866;
    LineBreaks lineBreaks;
    PageBreaks pageBreaks;
    std::string converted;
    std::string broken;
    Out.reserve(Out.size() + text.size() + text.size() / 4);
    return ForEachLine(text, Stop, [&](std::string_view Line) {
        if (!tables && IsServerCommandLine(Line))
            return;
        converted = DosToWin(GraphicsAsEntities(std::string(Line)));
        if (Target == ExportTarget::Text) {
            Out += converted;
        } else {
            broken.clear();
            lineBreaks.Append(converted, broken);
            pageBreaks.Append(broken, Out);
        }
        Out += "\r\n";
    });
}

} // namespace

std::string ReportBody(const std::string &ReportCp866, ExportTarget Target)
{
    std::string body;
    AppendReportBody(ReportCp866, Target, {}, body);
    return body;
}

std::optional<std::string> ReportDocument(std::string_view ReportCp866, ExportTarget Target,
                                          const std::string &Title, const QDateTime &Now,
                                          const std::function<bool()> &Stop)
{
    std::string document = HtmlPageHead(Title, "Windows-1251", Now);
    if (!AppendReportBody(ReportCp866, Target, Stop, document))
        return std::nullopt;
    return document;
}

std::string JournalBody(std::size_t Rows, const std::function<std::string(std::size_t, int)> &Cell)
{
    static constexpr int kColumns[] = {2, 3, 5, 6, 7, 8, 9};
    std::string out = "<table border=1>";
    out.reserve(Rows * 160 + 32);
    for (std::size_t row = 0; row < Rows; ++row) {
        out += "<tr>";
        for (const int col : kColumns) {
            out += "<td>";
            out += HtmlEscape(Cell(row, col));
            out += "</td>";
        }
        out += "</tr>";
    }
    out += "</table>";
    return out;
}

namespace {

// The longest part of a path in bytes that the file systems we write to
// hold (255), less room for the extension and a temporary suffix.
constexpr std::size_t kMaxPartBytes = 200;

// Utf8 cut to at most Max bytes without splitting a character.
std::string CutUtf8(const std::string &Utf8, std::size_t Max)
{
    if (Utf8.size() <= Max)
        return Utf8;
    std::size_t end = Max;
    while (end > 0 && (static_cast<unsigned char>(Utf8[end]) & 0xC0) == 0x80)
        --end;
    return Utf8.substr(0, end);
}

std::string SafePart(const std::string &PartWin)
{
    std::string clean;
    for (const char c : PartWin)
        if (static_cast<unsigned char>(c) >= 0x20 && c != '\x7F')
            clean += c;
    const std::size_t first = clean.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    clean = clean.substr(first, clean.find_last_not_of(' ') - first + 1);
    if (clean == "." || clean == "..")
        return {};
    // A drive ("C:") names no directory here.
    if (clean.size() == 2 && clean[1] == ':')
        return {};
    return CutUtf8(WinToUtf8(clean), kMaxPartBytes);
}

} // namespace

std::string SafeExportPath(const std::string &NameCp866)
{
    const std::string name = DosToWin(NameCp866);
    std::vector<std::string> parts;
    std::string part;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '\\' || name[i] == '/') {
            std::string safe = SafePart(part);
            if (!safe.empty())
                parts.push_back(std::move(safe));
            part.clear();
        } else {
            part += name[i];
        }
    }
    if (parts.empty())
        return "report";
    std::string path;
    for (const std::string &p : parts) {
        if (!path.empty())
            path += '/';
        path += p;
    }
    return path;
}

} // namespace qdm
