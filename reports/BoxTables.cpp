#include "reports/BoxTables.h"

#include "core/TextPieces.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

namespace qdm {

namespace {

// Working marks written into the lines of a table while it is converted.
constexpr unsigned char kBorder = 0xDB; // a box-drawing character
constexpr unsigned char kTaken = 0x01;  // a character already in a cell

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

// One cell: the rectangle of its text (lines Top..Bottom, columns
// [Left, End)), its pieces joined by CR. Its row edges count in half lines:
// a border line x is 2x, the gap between the text lines x and x + 1 (rows
// of a data band) 2x + 1.
struct Cell {
    std::size_t Top = 0, Bottom = 0, Left = 0, End = 0;
    std::size_t TopEdge = 0, BottomEdge = 0;
    std::string Raw;
    int Lines = 0;
};

class Converter {
public:
    explicit Converter(const std::string &Text) : m_lines(SplitCrLfLines(Text)) {}
    std::string Run();

private:
    std::vector<std::string> m_lines;
    std::string m_out;
    // A PRE block is taken as open at the start: text before the first
    // table goes out as it is, and the table closes the block.
    bool m_open = true;

    unsigned char At(std::size_t Line, std::size_t Col) const
    {
        const std::string &l = m_lines[Line];
        return Col < l.size() ? static_cast<unsigned char>(l[Col]) : ' ';
    }
    bool Detect(std::size_t Line, Frame &F) const;
    void Text(std::string_view Line);
    void SideText(const Frame &F);
    void Mark(const Frame &F);
    std::vector<Cell> TakeCells(const Frame &F);
    Cell TakeCell(const Frame &F, std::size_t Line, std::size_t Col);
    std::size_t HeaderRule(const Frame &F) const;
    void Emit(const Frame &F, std::vector<Cell> Cells);
};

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
}

Cell Converter::TakeCell(const Frame &F, std::size_t Line, std::size_t Col)
{
    Cell cell;
    cell.Top = Line;
    cell.Left = Col;
    for (std::size_t line = Line; line < F.Bottom; ++line) {
        const unsigned char first = At(line, Col);
        if (first == kBorder || first == kTaken)
            break;
        std::string &l = m_lines[line];
        std::size_t col = Col;
        if (cell.Lines > 0)
            cell.Raw += '\r';
        while (col < F.Right && At(line, col) != kBorder) {
            if (col < l.size()) {
                cell.Raw += l[col];
                l[col] = static_cast<char>(kTaken);
            } else {
                cell.Raw += ' ';
            }
            ++col;
        }
        if (cell.Lines == 0)
            cell.End = col;
        cell.Bottom = line;
        ++cell.Lines;
    }
    cell.TopEdge = 2 * (cell.Top - 1);
    cell.BottomEdge = 2 * (cell.Bottom + 1);
    return cell;
}

std::vector<Cell> Converter::TakeCells(const Frame &F)
{
    std::vector<Cell> cells;
    for (std::size_t line = F.Top + 1; line < F.Bottom; ++line)
        for (std::size_t col = F.Left + 1; col < F.Right; ++col) {
            const unsigned char c = At(line, col);
            if (c != kBorder && c != kTaken)
                cells.push_back(TakeCell(F, line, col));
        }
    return cells;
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
bool IsDataBand(const std::vector<Cell> &Cells, const std::vector<std::size_t> &Band,
                std::size_t HeaderRule)
{
    if (Band.size() < 2 || Cells[Band.front()].Lines < 2 || Cells[Band.front()].Top < HeaderRule)
        return false;
    return std::any_of(Band.begin(), Band.end(), [&](std::size_t i) {
        const std::string text = Trimmed(Cells[i].Raw);
        return !text.empty() && IsNumeric(text);
    });
}

// The cells of the data bands below line HeaderRule replaced by one cell
// per line.
std::vector<Cell> SplitDataBands(std::vector<Cell> Cells, std::size_t HeaderRule)
{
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
            if (IsDataBand(Cells, band, HeaderRule))
                for (const std::size_t k : band)
                    split[k - i] = true;
        for (std::size_t k = i; k < end; ++k) {
            if (!split[k - i]) {
                out.push_back(std::move(Cells[k]));
                continue;
            }
            std::size_t from = 0;
            for (std::size_t line = Cells[k].Top; line <= Cells[k].Bottom; ++line) {
                std::size_t stop = Cells[k].Raw.find('\r', from);
                if (stop == std::string::npos)
                    stop = Cells[k].Raw.size();
                Cell piece = Cells[k];
                piece.Top = piece.Bottom = line;
                piece.TopEdge = line == Cells[k].Top ? Cells[k].TopEdge : 2 * line - 1;
                piece.BottomEdge = line == Cells[k].Bottom ? Cells[k].BottomEdge : 2 * line + 1;
                piece.Raw = Cells[k].Raw.substr(from, stop - from);
                piece.Lines = 1;
                out.push_back(std::move(piece));
                from = stop + 1;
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

void Converter::Emit(const Frame &F, std::vector<Cell> Cells)
{
    Cells = SplitDataBands(std::move(Cells), HeaderRule(F));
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
    const std::size_t rows = rowAt.back() == 0 ? 0 : rowAt.back() - 1;
    std::vector<std::vector<const Cell *>> byRow(rows);
    for (const Cell &c : Cells)
        byRow[rowAt[c.TopEdge - top]].push_back(&c);

    m_out += "<TABLE BORDER=\"1\" BORDERCOLOR=\"DARKBLUE\">";
    for (auto &row : byRow) {
        std::sort(row.begin(), row.end(),
                  [](const Cell *a, const Cell *b) { return a->Left < b->Left; });
        m_out += "\r\n<TR>";
        for (const Cell *c : row) {
            bool numeric = false;
            const std::string text = CleanCellText(c->Raw, numeric);
            const std::uint32_t colSpan = colAt[c->End - F.Left] - colAt[c->Left - 1 - F.Left];
            const std::uint32_t rowSpan = rowAt[c->BottomEdge - top] - rowAt[c->TopEdge - top];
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
    }
    m_out += "\r\n</TABLE>";
}

std::string Converter::Run()
{
    m_out.reserve(m_lines.size() * 64);
    std::size_t line = 0;
    while (line < m_lines.size()) {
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
        Emit(frame, TakeCells(frame));
        line = frame.Bottom + 1;
    }
    // The text after the last table stays in its PRE block to the end.
    return std::move(m_out);
}

} // namespace

std::string TextToHtml(const std::string &Text)
{
    return Converter(Text).Run();
}

} // namespace qdm
