#include "reports/BoxTables.h"

#include "core/TextPieces.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace qdm {

namespace {

// Working marks written into the lines of a table while it is converted.
constexpr unsigned char kBorder = 0xDB; // a box-drawing character

bool IsBoxChar(unsigned char c)
{
    return c >= 0xB3 && c <= 0xDA;
}

bool OneOf(unsigned char c, std::initializer_list<unsigned char> set)
{
    return std::find(set.begin(), set.end(), c) != set.end();
}

bool IsTopLeft(unsigned char c)
{
    return OneOf(c, {0xC9, 0xD5, 0xD6, 0xDA});
}
bool IsTopRight(unsigned char c)
{
    return OneOf(c, {0xB7, 0xB8, 0xBB, 0xBF});
}
bool IsBottomLeft(unsigned char c)
{
    return OneOf(c, {0xC0, 0xC8, 0xD3, 0xD4});
}
bool IsBottomRight(unsigned char c)
{
    return OneOf(c, {0xBC, 0xBD, 0xBE, 0xD9});
}
bool IsLeftTee(unsigned char c)
{
    return OneOf(c, {0xC3, 0xC6, 0xC7, 0xCC});
}
bool IsRightTee(unsigned char c)
{
    return OneOf(c, {0xB4, 0xB5, 0xB6, 0xB9});
}
bool IsTopTee(unsigned char c)
{
    return OneOf(c, {0xC2, 0xCB, 0xD1, 0xD2});
}
bool IsBottomTee(unsigned char c)
{
    return OneOf(c, {0xC1, 0xCA, 0xCF, 0xD0});
}
bool IsHorizontal(unsigned char c)
{
    return c == 0xC4 || c == 0xCD;
}
bool IsVertical(unsigned char c)
{
    return c == 0xB3 || c == 0xBA;
}

struct Frame {
    std::size_t Top = 0, Bottom = 0; // lines
    std::size_t Left = 0, Right = 0; // columns (0-based)
};

// One cell: the rectangle of its text, lines Top..Bottom from column Left
// to the next border (End on its first line). Its row edges count in half
// lines: a border line x is 2x, the gap between the text lines x and x + 1
// (rows of a data band) 2x + 1. Only the place is kept: the text is read
// back from the lines when the cell is written, so a table of millions of
// cells costs a few words each.
struct Cell {
    std::uint32_t Top = 0, Bottom = 0, Left = 0, End = 0;
    std::uint32_t TopEdge = 0, BottomEdge = 0;
};

// How many lines, cells or rows go by between two looks at the caller's
// Stop.
constexpr std::size_t kStepSize = 2048;

class Converter {
public:
    Converter(const std::string &Text, const std::function<bool()> &Stop)
        : m_lines(SplitCrLfLines(Text)), m_stop(Stop)
    {
    }
    // The HTML; nullopt when Stop asked to stop.
    std::optional<std::string> Run();

private:
    std::vector<std::string> m_lines;
    const std::function<bool()> &m_stop;
    std::size_t m_work = 0;
    // Characters of the frame being converted already taken into a cell,
    // one string per line of the frame, from its left column.
    std::vector<std::string> m_taken;
    std::string m_out;
    // A PRE block is taken as open at the start: text before the first
    // table goes out as it is, and the table closes the block.
    bool m_open = true;

    unsigned char At(std::size_t Line, std::size_t Col) const
    {
        const std::string &l = m_lines[Line];
        return Col < l.size() ? static_cast<unsigned char>(l[Col]) : ' ';
    }
    bool Taken(const Frame &F, std::size_t Line, std::size_t Col) const
    {
        return m_taken[Line - F.Top][Col - F.Left] != 0;
    }
    // One more unit of work; true when the caller asks to stop.
    bool Stopped();
    bool Detect(std::size_t Line, Frame &F) const;
    void Text(std::string_view Line);
    void SideText(const Frame &F);
    void Mark(const Frame &F);
    bool TakeCells(const Frame &F, std::vector<Cell> &Cells);
    Cell TakeCell(const Frame &F, std::size_t Line, std::size_t Col);
    // The cell's text pieces joined by CR, as they stand in the lines.
    std::string Raw(const Frame &F, const Cell &C) const;
    bool IsDataBand(const Frame &F, const std::vector<Cell> &Cells,
                    const std::vector<std::size_t> &Band, std::size_t HeaderRule) const;
    std::vector<Cell> SplitDataBands(const Frame &F, std::vector<Cell> Cells);
    std::size_t HeaderRule(const Frame &F) const;
    bool Emit(const Frame &F, std::vector<Cell> Cells);
};

bool Converter::Stopped()
{
    return m_stop && ++m_work % kStepSize == 0 && m_stop();
}

bool Converter::Detect(std::size_t Line, Frame &F) const
{
    const std::string &l = m_lines[Line];
    std::size_t left = 0;
    while (left < l.size() && !IsTopLeft(static_cast<unsigned char>(l[left])))
        ++left;
    if (left == l.size())
        return false;
    std::size_t right = left + 1;
    while (right < l.size() && (IsHorizontal(At(Line, right)) || IsTopTee(At(Line, right))))
        ++right;
    if (!IsTopRight(At(Line, right)))
        return false;
    std::size_t bottom = Line + 1;
    while (bottom < m_lines.size() &&
           (IsVertical(At(bottom, right)) || IsRightTee(At(bottom, right))))
        ++bottom;
    if (bottom == m_lines.size() || !IsBottomRight(At(bottom, right)))
        return false;
    std::size_t col = right - 1;
    while (col > left && (IsHorizontal(At(bottom, col)) || IsBottomTee(At(bottom, col))))
        --col;
    if (col != left || !IsBottomLeft(At(bottom, left)))
        return false;
    std::size_t up = bottom - 1;
    while (up > Line && (IsVertical(At(up, left)) || IsLeftTee(At(up, left))))
        --up;
    if (up != Line)
        return false;
    F = {Line, bottom, left, right};
    return true;
}

void Converter::Text(std::string_view Line)
{
    if (!m_open) {
        m_out += " <pre>";
        m_open = true;
    }
    m_out.append(Line);
    m_out += "\r\n";
}

// What stands left and right of the frame on its lines goes before the
// table as text, so that a label beside a table is not lost.
void Converter::SideText(const Frame &F)
{
    for (std::size_t line = F.Top; line <= F.Bottom; ++line) {
        const std::string &l = m_lines[line];
        std::string left = l.substr(0, F.Left);
        std::string right = F.Right + 1 < l.size() ? l.substr(F.Right + 1) : std::string();
        left.erase(left.find_last_not_of(' ') + 1);
        right.erase(0, std::min(right.size(), right.find_first_not_of(' ')));
        right.erase(right.find_last_not_of(' ') + 1);
        if (left.empty() && right.empty())
            continue;
        Text(left.empty() || right.empty() ? left + right : left + " " + right);
    }
}

void Converter::Mark(const Frame &F)
{
    for (std::size_t line = F.Top; line <= F.Bottom; ++line) {
        std::string &l = m_lines[line];
        const std::size_t end = std::min(l.size(), F.Right + 1);
        for (std::size_t col = F.Left; col < end; ++col)
            if (IsBoxChar(static_cast<unsigned char>(l[col])))
                l[col] = static_cast<char>(kBorder);
    }
    m_taken.assign(F.Bottom - F.Top + 1, std::string(F.Right - F.Left + 1, '\0'));
}

Cell Converter::TakeCell(const Frame &F, std::size_t Line, std::size_t Col)
{
    Cell cell;
    cell.Top = static_cast<std::uint32_t>(Line);
    cell.Left = static_cast<std::uint32_t>(Col);
    int lines = 0;
    for (std::size_t line = Line; line < F.Bottom; ++line) {
        if (At(line, Col) == kBorder || Taken(F, line, Col))
            break;
        std::size_t col = Col;
        while (col < F.Right && At(line, col) != kBorder) {
            m_taken[line - F.Top][col - F.Left] = 1;
            ++col;
        }
        if (lines++ == 0)
            cell.End = static_cast<std::uint32_t>(col);
        cell.Bottom = static_cast<std::uint32_t>(line);
    }
    cell.TopEdge = 2 * (cell.Top - 1);
    cell.BottomEdge = 2 * (cell.Bottom + 1);
    return cell;
}

bool Converter::TakeCells(const Frame &F, std::vector<Cell> &Cells)
{
    for (std::size_t line = F.Top + 1; line < F.Bottom; ++line) {
        if (Stopped())
            return false;
        for (std::size_t col = F.Left + 1; col < F.Right; ++col)
            if (At(line, col) != kBorder && !Taken(F, line, col))
                Cells.push_back(TakeCell(F, line, col));
    }
    return true;
}

std::string Converter::Raw(const Frame &F, const Cell &C) const
{
    std::string raw;
    for (std::size_t line = C.Top; line <= C.Bottom; ++line) {
        if (line > C.Top)
            raw += '\r';
        for (std::size_t col = C.Left; col < F.Right && At(line, col) != kBorder; ++col)
            raw += static_cast<char>(At(line, col));
    }
    return raw;
}

std::string Trimmed(const std::string &Raw)
{
    const std::size_t first = Raw.find_first_not_of(" \r");
    if (first == std::string::npos)
        return {};
    return Raw.substr(first, Raw.find_last_not_of(" \r") - first + 1);
}

bool IsNumeric(const std::string &Text)
{
    return std::all_of(Text.begin(), Text.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '\r' || c == ' ' || c == ',' || c == '-' || c == '.';
    });
}

// A cell's HTML: blanks and line ends trimmed, lines joined by "<br>", runs
// of blanks made one; a numeric text (an empty one too) ends with "<br>".
std::string CleanCellText(const std::string &Raw, bool &Numeric)
{
    const std::string text = Trimmed(Raw);
    Numeric = IsNumeric(text);
    std::string out;
    out.reserve(text.size() + 8);
    for (const char c : text) {
        if (c == '\r')
            out += "<br>";
        else if (c != ' ' || out.empty() || out.back() != ' ')
            out += c;
    }
    if (Numeric)
        out += "<br>";
    return out;
}

// A band of cells with the same top and bottom lines below the header's
// rule, several of them side by side over several lines, one of them
// holding a number: unruled data rows, each line of which is a row of its
// own. A band above the rule is a header, whose lines are one cell's
// lines however numeric ("Сумма / за год" beside "2024").
bool Converter::IsDataBand(const Frame &F, const std::vector<Cell> &Cells,
                           const std::vector<std::size_t> &Band, std::size_t HeaderRule) const
{
    const Cell &first = Cells[Band.front()];
    if (Band.size() < 2 || first.Bottom == first.Top || first.Top < HeaderRule)
        return false;
    return std::any_of(Band.begin(), Band.end(), [&](std::size_t i) {
        const std::string text = Trimmed(Raw(F, Cells[i]));
        return !text.empty() && IsNumeric(text);
    });
}

// The cells of the data bands replaced by one cell per line.
std::vector<Cell> Converter::SplitDataBands(const Frame &F, std::vector<Cell> Cells)
{
    const std::size_t headerRule = HeaderRule(F);
    std::vector<Cell> out;
    out.reserve(Cells.size());
    std::size_t i = 0;
    while (i < Cells.size()) {
        // Cells are found line by line, so one top line is one run.
        std::size_t end = i;
        std::map<std::size_t, std::vector<std::size_t>> bands; // by bottom
        for (; end < Cells.size() && Cells[end].Top == Cells[i].Top; ++end)
            bands[Cells[end].Bottom].push_back(end);
        std::vector<bool> split(end - i, false);
        for (const auto &[bottom, band] : bands)
            if (IsDataBand(F, Cells, band, headerRule))
                for (const std::size_t k : band)
                    split[k - i] = true;
        for (std::size_t k = i; k < end; ++k) {
            const Cell &whole = Cells[k];
            if (!split[k - i]) {
                out.push_back(whole);
                continue;
            }
            for (std::uint32_t line = whole.Top; line <= whole.Bottom; ++line) {
                Cell piece = whole;
                piece.Top = piece.Bottom = line;
                piece.TopEdge = line == whole.Top ? whole.TopEdge : 2 * line - 1;
                piece.BottomEdge = line == whole.Bottom ? whole.BottomEdge : 2 * line + 1;
                out.push_back(piece);
            }
        }
        i = end;
    }
    return out;
}

// Index of each edge among the marked edges before it: Marks[k] set for an
// edge at offset k; returns the prefix counts.
std::vector<std::uint32_t> EdgeIndex(const std::vector<std::uint8_t> &Marks)
{
    std::vector<std::uint32_t> index(Marks.size() + 1, 0);
    for (std::size_t k = 0; k < Marks.size(); ++k)
        index[k + 1] = index[k] + Marks[k];
    return index;
}

// The first inner line of the frame ruled from side to side (after
// `Mark`): the rule under the header. A table without one has no header
// (the top line is returned).
std::size_t Converter::HeaderRule(const Frame &F) const
{
    for (std::size_t line = F.Top + 1; line < F.Bottom; ++line) {
        bool ruled = true;
        for (std::size_t col = F.Left; ruled && col <= F.Right; ++col)
            ruled = At(line, col) == kBorder;
        if (ruled)
            return line;
    }
    return F.Top;
}

bool Converter::Emit(const Frame &F, std::vector<Cell> Cells)
{
    Cells = SplitDataBands(F, std::move(Cells));
    // A cell's span is the number of edge intervals it covers: row edges
    // in half lines from the top border, column edges from the left one.
    const std::size_t top = 2 * F.Top;
    std::vector<std::uint8_t> rowMarks(2 * (F.Bottom - F.Top) + 1, 0);
    std::vector<std::uint8_t> colMarks(F.Right - F.Left + 1, 0);
    for (const Cell &c : Cells) {
        rowMarks[c.TopEdge - top] = rowMarks[c.BottomEdge - top] = 1;
        colMarks[c.Left - 1 - F.Left] = colMarks[c.End - F.Left] = 1;
    }
    const std::vector<std::uint32_t> rowAt = EdgeIndex(rowMarks);
    const std::vector<std::uint32_t> colAt = EdgeIndex(colMarks);
    // The cells in the order they are written: by row, then left to right.
    std::vector<std::uint32_t> order(Cells.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = static_cast<std::uint32_t>(k);
    const auto rowOf = [&](const Cell &c) { return rowAt[c.TopEdge - top]; };
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const std::uint32_t ra = rowOf(Cells[a]), rb = rowOf(Cells[b]);
        return ra != rb ? ra < rb : Cells[a].Left < Cells[b].Left;
    });

    m_out += "<TABLE BORDER=\"1\" BORDERCOLOR=\"DARKBLUE\">";
    std::uint32_t row = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        if (Stopped())
            return false;
        const Cell &c = Cells[order[k]];
        for (; row <= rowOf(c); ++row)
            m_out += "\r\n<TR>";
        bool numeric = false;
        const std::string text = CleanCellText(Raw(F, c), numeric);
        const std::uint32_t colSpan = colAt[c.End - F.Left] - colAt[c.Left - 1 - F.Left];
        const std::uint32_t rowSpan = rowAt[c.BottomEdge - top] - rowAt[c.TopEdge - top];
        m_out += "\r\n<TD";
        if (numeric)
            m_out += " ALIGN=RIGHT";
        if (colSpan > 1)
            m_out += " COLSPAN=" + std::to_string(colSpan);
        if (rowSpan > 1)
            m_out += " ROWSPAN=" + std::to_string(rowSpan);
        m_out += '>';
        m_out += text;
    }
    const std::size_t rows = rowAt.back() == 0 ? 0 : rowAt.back() - 1;
    for (; row < rows; ++row)
        m_out += "\r\n<TR>";
    m_out += "\r\n</TABLE>";
    return true;
}

std::optional<std::string> Converter::Run()
{
    m_out.reserve(m_lines.size() * 64);
    std::size_t line = 0;
    while (line < m_lines.size()) {
        if (Stopped())
            return std::nullopt;
        Frame frame;
        if (!Detect(line, frame)) {
            Text(m_lines[line]);
            ++line;
            continue;
        }
        SideText(frame);
        if (m_open) {
            m_out += " </pre>\r\n";
            m_open = false;
        }
        Mark(frame);
        std::vector<Cell> cells;
        if (!TakeCells(frame, cells) || !Emit(frame, std::move(cells)))
            return std::nullopt;
        // The frame's lines are done with.
        for (std::size_t l = frame.Top; l <= frame.Bottom; ++l)
            std::string().swap(m_lines[l]);
        m_taken.clear();
        line = frame.Bottom + 1;
    }
    // The text after the last table stays in its PRE block to the end.
    return std::move(m_out);
}

} // namespace

std::string TextToHtml(const std::string &Text)
{
    return *Converter(Text, {}).Run();
}

std::optional<std::string> TextToHtml(const std::string &Text, const std::function<bool()> &Stop)
{
    return Converter(Text, Stop).Run();
}

} // namespace qdm
