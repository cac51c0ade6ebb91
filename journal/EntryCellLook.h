// How a cell of the entry grid is drawn, as plain values: its fill, the
// text's colour, style and background. The grid's delegate
// (journal/ui/EntryGridDelegate.h) paints from it.
//
// Colours are ColorRef values (core/ColorRef.h).
#pragma once

#include "core/ColorRef.h"

#include <optional>
#include <string>

namespace qdm {

inline constexpr ColorRef kColorCream = ColorRefOf(255, 251, 240);
inline constexpr ColorRef kColorSilver = ColorRefOf(192, 192, 192);
inline constexpr ColorRef kColorBlue = ColorRefOf(0, 0, 255);

struct EntryCellState {
    int Column = 0;
    int Row = 0;                 // grid row: 0 the heading
    bool ReadOnlyColumn = false; // "Оператор" or "Уник.штамп"
    int MarkCol = 0;
    int MarkRow = 0;
    std::string RowMark; // column 0 of the cell's row
    bool Selected = false;
};

struct EntryCellLook {
    // The cell's fill; none for the grid's own (base or, in column 0, the
    // fixed colour).
    std::optional<ColorRef> Fill;
    ColorRef Text = kColorBlack;
    // A fill behind the text alone (the selected cell).
    std::optional<ColorRef> TextFill;
    bool Bold = false;
    bool StrikeOut = false;
};

// Even data rows cream, the read-only columns silver; the marked cell (or
// the whole marked column) bold green; the selected cell bold white on
// blue; a row marked "X" red, struck through outside column 0.
EntryCellLook LookOfEntryCell(const EntryCellState &Cell);

} // namespace qdm
