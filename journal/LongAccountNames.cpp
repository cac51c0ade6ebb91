/*
 * Builds one request for the long names of the listed grid cells and writes the answer's lines
 * back into those cells. Line i of the answer belongs to Cells[i], so an answer must be applied
 * with the same Cells list its request was built from; CellCount caps both sides alike.
 */
#include "journal/LongAccountNames.h"

#include "core/TextPieces.h"

namespace qdm {

namespace {

std::string CodeOf(const EntryGrid &grid, std::pair<int, int> cell)
{
    return TextBefore(TrimCopy(grid.Cell(cell.first, cell.second)), " ");
}

// For code "60", "60 Sales" and "60" pass while "601 Sales" fails; a line starting "E-" is an
// error line and never passes.
bool NamesCode(const std::string &line, const std::string &code)
{
    if (code.empty() || line.compare(0, 2, "E-") == 0 || line.compare(0, code.size(), code) != 0)
        return false;
    return line.size() == code.size() || line[code.size()] == ' ';
}

size_t CellCount(const std::vector<std::pair<int, int>> &cells)
{
    return std::min(cells.size(), kMaxLongNameCells);
}

} // namespace

std::string LongNamesRequest(const EntryGrid &Grid, const std::vector<std::pair<int, int>> &Cells)
{
    std::string request;
    for (size_t i = 0; i < CellCount(Cells); ++i)
        request += "E [na " + CodeOf(Grid, Cells[i]) + "]\r\n";
    return request;
}

int ApplyLongNames(EntryGrid &Grid, const std::vector<std::pair<int, int>> &Cells,
                   const std::string &Answer)
{
    const std::vector<std::string> lines = SplitCrLfLines(RemoveChar('\'', Answer));
    int named = 0;
    for (size_t i = 0; i < CellCount(Cells) && i < lines.size(); ++i) {
        const auto [column, row] = Cells[i];
        const std::string line = TrimCopy(lines[i]);
        // Row is 1-based into Grid.Rows; a skipped cell still uses up its answer line, so the
        // lines after it stay matched to their cells.
        if (row < 1 || static_cast<size_t>(row) > Grid.Rows.size() || column < 0 ||
            static_cast<size_t>(column) >= Grid.Rows[static_cast<size_t>(row - 1)].size() ||
            !NamesCode(line, CodeOf(Grid, Cells[i])))
            continue;
        Grid.Rows[static_cast<size_t>(row - 1)][static_cast<size_t>(column)] = line;
        ++named;
    }
    return named;
}

} // namespace qdm
