// A table a grid print job reads its cells from, at the moment it draws.
//
// The journal hands its grid through an adapter (a widget grid adapter is
// in printing/ui/TableWidgetGridSource.h); `StringTable` holds plain data.
// Rows and columns count from 0; a cell outside the table reads as empty.
// Text is Windows-1251.
#pragma once

#include <string>
#include <vector>

namespace qdm {

class GridSource {
public:
    virtual ~GridSource() = default;
    virtual int ColCount() const = 0;
    virtual int RowCount() const = 0;
    virtual std::string Cell(int col, int row) const = 0;
    // On-screen width of a column; the printed columns keep their proportions.
    virtual int ColWidth(int col) const = 0;
};

// A grid of plain strings: rows of cells and the width of every column.
class StringTable final : public GridSource {
public:
    StringTable() = default;
    StringTable(std::vector<std::vector<std::string>> rows, std::vector<int> colWidths)
        : m_rows(std::move(rows)), m_widths(std::move(colWidths))
    {
    }

    std::vector<std::vector<std::string>> &Rows() { return m_rows; }
    std::vector<int> &Widths() { return m_widths; }

    int ColCount() const override { return static_cast<int>(m_widths.size()); }
    int RowCount() const override { return static_cast<int>(m_rows.size()); }
    std::string Cell(int col, int row) const override
    {
        if (row < 0 || row >= RowCount() || col < 0 || col >= static_cast<int>(m_rows[row].size()))
            return {};
        return m_rows[row][col];
    }
    int ColWidth(int col) const override
    {
        return col >= 0 && col < ColCount() ? m_widths[col] : 0;
    }

private:
    std::vector<std::vector<std::string>> m_rows;
    std::vector<int> m_widths;
};

} // namespace qdm
