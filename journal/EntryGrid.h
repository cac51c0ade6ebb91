// The operation editor's entry grid as plain data: its columns with their
// descriptions and its cells.
//
// The window layer keeps its grid widget and this model in step (or builds
// the model from the widget before composing): column 0 holds the row marks
// (the row number, "N", "X" for deletion, "R"), the heading row is row 0 of
// `Cell`, and the column records are those the editor made when it built
// the grid. Composition and the multi-line record read only this model.
#pragma once

#include "core/TSmallArrayOfStrings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qdm {

// How many characters of a question node's text make its column's `Key`;
// composing finds the answer column again by the same cut.
inline constexpr size_t kQuestionKeyLength = 35;

// The description of one column of the entry grid.
struct TMultCellRecord {
    std::string Caption;
    std::string NodeText;    // the tree node the column comes from
    std::string Key;         // question column: node text cut to 35; field column: field name
    std::string ListRequest; // "·R ..." of the lookup list; '' when none
    std::string ListTitle;   // the server form serving as the lookup list
    std::uint8_t Multiline = 0;
    TSmallArrayOfStrings Specs;
    std::string SpecCode;  // "·S" or "·N"; '' otherwise
    std::string Questions; // the level's other directives, each + CRLF
    std::int32_t FieldNumber = 0;
};

struct EntryColumn {
    std::string Heading;
    std::optional<TMultCellRecord> Record; // none for 0, "Сумма", "Оператор", "Уник.штамп"
};

// The mark of a row marked for deletion.
inline constexpr const char *kDeletionMark = "X";

struct EntryGrid {
    std::vector<EntryColumn> Columns;
    // Data rows (grid rows 1, 2, ...), one text per column.
    std::vector<std::vector<std::string>> Rows;
    // Per data row, the date ("dd.mm") of the operation line the row was
    // opened from; '' for a row added in the editor and for a brace row.
    // Shorter than `Rows` when rows were added: the missing entries are ''.
    std::vector<std::string> RowDates;

    // Grid coordinates: row 0 is the heading row. '' outside the grid.
    std::string Cell(int Column, int Row) const
    {
        if (Column < 0 || static_cast<size_t>(Column) >= Columns.size() || Row < 0)
            return {};
        if (Row == 0)
            return Columns[static_cast<size_t>(Column)].Heading;
        if (static_cast<size_t>(Row) > Rows.size())
            return {};
        const auto &row = Rows[static_cast<size_t>(Row - 1)];
        return static_cast<size_t>(Column) < row.size() ? row[static_cast<size_t>(Column)]
                                                        : std::string();
    }
    // The date of grid row Row (1-based); '' when none.
    std::string RowDate(int Row) const
    {
        return Row >= 1 && static_cast<size_t>(Row) <= RowDates.size()
                   ? RowDates[static_cast<size_t>(Row - 1)]
                   : std::string();
    }
};

} // namespace qdm
