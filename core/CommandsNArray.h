// The "N:" command lines of one server form: 10001 rows (0..10000) of 21
// columns (0..20). Column 0 of a row holds the number of the first shown line
// the row applies to; columns 1..20 the commands by function-key slot.
//
// Rows are allocated on demand up to the highest row written; a cell never
// written reads as ''.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace qdm {

class TCommandsNArray {
public:
    static constexpr int RowCount = 10001;
    static constexpr int ColCount = 21;

    // The text of (Row, Col); '' for a cell not written or outside the bounds.
    const std::string &at(int Row, int Col) const;
    // Refused (false, nothing stored) outside rows 0..10000, columns 0..20.
    bool set(int Row, int Col, std::string Text);
    // Back to all ''.
    void clear();
    // Rows allocated so far (one past the highest row written).
    int allocatedRows() const { return static_cast<int>(m_rows.size()); }

private:
    std::vector<std::array<std::string, ColCount>> m_rows;
};

} // namespace qdm
