/*
 * Applies rules in a fixed order, each overriding what earlier ones set: stripe, read-only fill,
 * mark, selection, deletion.
 */
#include "journal/EntryCellLook.h"

#include "journal/EntryGrid.h"

namespace qdm {

EntryCellLook LookOfEntryCell(const EntryCellState &Cell)
{
    EntryCellLook look;
    const int c = Cell.Column;
    const int r = Cell.Row;
    if (r > 0 && c > 0 && r % 2 == 0)
        look.Fill = kColorCream;
    if (r > 0 && Cell.ReadOnlyColumn)
        look.Fill = kColorSilver;
    // MarkRow 0 marks the whole column.
    if (c == Cell.MarkCol && (Cell.MarkRow == 0 || r == Cell.MarkRow)) {
        look.Bold = true;
        look.Text = kColorGreen;
    }
    if (Cell.Selected) {
        look.Bold = true;
        look.Text = kColorWhite;
        look.TextFill = kColorBlue;
    }
    // Last, so a deleted row shows red even when selected; column 0 is never struck.
    if (r > 0 && Cell.RowMark == kDeletionMark) {
        look.StrikeOut = c > 0;
        look.Text = kColorRed;
    }
    return look;
}

} // namespace qdm
