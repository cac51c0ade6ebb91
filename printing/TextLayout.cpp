/*
 * Measures and breaks Windows-1251 text using the per-character widths of the printer's font
 * metrics. PieceLength finds how much of a string fits one line, and WrapLine and WrapLines repeat
 * it to split whole lines. ApplyFormFeeds pads the result into page-sized blocks. The cell helpers
 * reuse WrapLine, ElideText and alignment to place text inside a rectangle. The letter-or-digit
 * table is built once at static initialisation and decides where lines may break.
 */
#include "printing/TextLayout.h"

#include "core/Win1251.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace qdm {
namespace {

std::array<bool, 256> MakeAlnumTable()
{
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = QChar(static_cast<char32_t>(Win1251ToUnicode(static_cast<unsigned char>(c))))
                   .isLetterOrNumber();
    return t;
}

const std::array<bool, 256> kAlnum = MakeAlnumTable();

double Advance(unsigned char c, double x, const FontMetricsInfo &fm, const LineBox &box)
{
    // A tab jumps to the next stop rather than adding a character width.
    if (c == '\t')
        return NextTabStop(x, box.TabOrigin, box.Tab);
    return x + fm.Widths[c];
}

// Length of the head of `s` that goes on one line; s.size() when all fits.
std::size_t PieceLength(std::string_view s, const FontMetricsInfo &fm, const LineBox &box)
{
    const double limit = box.StartX + box.Width;
    double x = box.StartX;
    std::size_t breakAfter = std::string_view::npos;
    for (std::size_t j = 0; j < s.size(); ++j) {
        const auto c = static_cast<unsigned char>(s[j]);
        // The last non-alphanumeric character seen is the latest point where the line may break.
        if (!kAlnum[c])
            breakAfter = j;
        x = Advance(c, x, fm, box);
        if (x > limit) {
            // Example: StartX 0, width 50, each character 10 wide; in "ab cdef" the e reaches 60,
            // so the cut falls after the blank at 3 and the piece is "ab ".
            const std::size_t cut = breakAfter != std::string_view::npos ? breakAfter + 1 : j;
            // A first character that overflows on its own still makes a piece of one, so wrapping
            // always advances.
            return cut == 0 ? 1 : cut;
        }
    }
    return s.size();
}

} // namespace

bool IsCharAlphaNumeric1251(unsigned char c)
{
    return kAlnum[c];
}

double NextTabStop(double x, double origin, double tab)
{
    if (!(tab > 0))
        return x;
    // Stops are strictly right of x: with origin 0 and tab 64, x 10 goes to 64 and x 64 goes to
    // 128.
    return origin + (std::floor((x - origin) / tab) + 1) * tab;
}

double LineWidth(const std::string &s, const FontMetricsInfo &fm, const LineBox &box)
{
    double x = box.StartX;
    for (unsigned char c : s)
        x = Advance(c, x, fm, box);
    return x - box.StartX;
}

std::vector<std::string> WrapLine(const std::string &s, const FontMetricsInfo &fm,
                                  const LineBox &box)
{
    std::vector<std::string> pieces;
    std::string_view rest(s);
    while (!rest.empty()) {
        const std::size_t n = PieceLength(rest, fm, box);
        pieces.emplace_back(rest.substr(0, n));
        rest.remove_prefix(n);
    }
    // An empty line still yields one empty piece, which keeps blank lines in the output.
    if (pieces.empty())
        pieces.emplace_back();
    return pieces;
}

std::vector<std::string> WrapLines(std::vector<std::string> lines, const FontMetricsInfo &fm,
                                   const LineBox &box,
                                   const std::function<void(int, int)> &progress)
{
    std::vector<std::string> out;
    out.reserve(lines.size());
    const int total = static_cast<int>(lines.size());
    for (std::string &line : lines) {
        // A line that fits whole is moved as it is, without being cut into pieces.
        if (PieceLength(line, fm, box) != line.size()) {
            for (std::string &piece : WrapLine(line, fm, box))
                out.push_back(std::move(piece));
            continue;
        }
        out.push_back(std::move(line));
        if (progress) {
            try {
                progress(static_cast<int>(out.size()), total);
            } catch (...) {
                // A progress display failing does not stop the layout.
            }
        }
    }
    return out;
}

std::vector<std::string> ApplyFormFeeds(std::vector<std::string> lines, int linesPerPage)
{
    if (linesPerPage < 1)
        linesPerPage = 1;
    const std::size_t lpp = static_cast<std::size_t>(linesPerPage);
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (std::string &line : lines) {
        const bool feed = line.find(kFormFeed) != std::string::npos;
        if (feed)
            line.erase(std::remove(line.begin(), line.end(), kFormFeed), line.end());
        out.push_back(std::move(line));
        // The rest of the page stays empty: a whole page when the line was
        // the page's last.
        if (feed)
            out.resize(out.size() + (lpp - out.size() % lpp));
    }
    return out;
}

std::string ElideText(const std::string &s, const FontMetricsInfo &fm, double width, bool cut)
{
    if (!cut && fm.TextWidth(s) <= width)
        return s;
    static constexpr const char *kDots = "...";
    // Characters are taken while they fit in the width left after the dots.
    const double room = width - fm.TextWidth(kDots);
    double x = 0;
    std::size_t n = 0;
    while (n < s.size() && x + fm.Widths[static_cast<unsigned char>(s[n])] <= room)
        x += fm.Widths[static_cast<unsigned char>(s[n++])];
    return s.substr(0, n) + kDots;
}

namespace {

double AlignedX(double lineWidth, double width, int alignment)
{
    if (alignment == 1)
        return width - lineWidth;
    if (alignment == 2)
        return (width - lineWidth) / 2;
    return 0;
}

std::vector<std::string> CellLines(const std::string &text, const FontMetricsInfo &fm, double width)
{
    std::vector<std::string> lines;
    const LineBox box{width, 0, 0, 8 * fm.AverageCharWidth};
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        // Each line break starts a new paragraph; a trailing carriage return from CRLF text is
        // dropped.
        std::string part = text.substr(start, end == std::string::npos ? end : end - start);
        if (!part.empty() && part.back() == '\r')
            part.pop_back();
        // The blank a line breaks at is not shown at its end.
        for (std::string &piece : WrapLine(part, fm, box)) {
            while (!piece.empty() && piece.back() == ' ')
                piece.pop_back();
            lines.push_back(std::move(piece));
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return lines;
}

} // namespace

std::vector<PlacedText> LayoutCellText(const std::string &text, const FontMetricsInfo &fm,
                                       double width, double height, const CellTextStyle &style)
{
    std::vector<PlacedText> out;
    if (!style.Multiline) {
        std::string line = style.Ellipsis ? ElideText(text, fm, width) : text;
        const double w = fm.TextWidth(line);
        out.push_back(
            {AlignedX(w, width, style.Alignment), (height - fm.Height) / 2, std::move(line)});
        return out;
    }
    std::vector<std::string> lines = CellLines(text, fm, width);
    std::size_t shown = lines.size();
    if (style.Ellipsis && fm.Height > 0) {
        // At least one line is always shown: a height of 50 with lines of 20 fits 2, and with 4
        // lines the second ends in "...".
        const auto fit = static_cast<std::size_t>(std::max(1.0, std::floor(height / fm.Height)));
        if (fit < lines.size()) {
            shown = fit;
            lines[fit - 1] = ElideText(lines[fit - 1], fm, width, true);
        }
    }
    for (std::size_t i = 0; i < shown; ++i) {
        std::string line = style.Ellipsis ? ElideText(lines[i], fm, width) : lines[i];
        const double w = fm.TextWidth(line);
        out.push_back({AlignedX(w, width, style.Alignment), i * fm.Height, std::move(line)});
    }
    return out;
}

} // namespace qdm
