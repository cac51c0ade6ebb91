// What the entry grid's pop-up menu and the Inverse command do to its rows,
// on the plain grid model (journal/EntryGrid.h).
//
// Rows are grid rows: 1 is the first data row, 0 the heading row. Every
// routine returns the row that is current afterwards. A row made as a copy
// of another takes its cells and mark but never its operation key, its
// operator or its date: the copy is a new operation, and a Delete or Replace
// of it must not reach the operation it was copied from.
#pragma once

#include "journal/EntryGrid.h"

#include <string>

namespace qdm {

// The marks of column 0 besides the row number and `kDeletionMark`.
inline constexpr const char *kAppendedMark = "N";
inline constexpr const char *kRestoredMark = "R";

// Headings of the two read-only columns.
std::string OperatorHeading(); // "Оператор"
std::string KeyHeading();      // "Уник.штамп"

// "Оператор" and "Уник.штамп" cannot be edited nor take the cursor.
bool IsReadOnlyEntryColumn(const std::string &Heading);

// The last column whose heading is Heading; 0 when none.
int ColumnOf(const EntryGrid &Grid, const std::string &Heading);

// "Выше": the current row is doubled; the cursor stays on the upper one.
// Nothing happens on row 0 or outside the rows.
int DoubleRow(EntryGrid &Grid, int Current);
// "В конец": a row is added at the end, a copy of the last row when there
// is one, marked "N"; it becomes current.
int AppendRow(EntryGrid &Grid);
// "Пометить на удаление": the row is marked "X"; the next row, when there
// is one, becomes current.
int MarkRowForDeletion(EntryGrid &Grid, int Current);
// "Восстановить": a row marked "X" is marked "R"; others stay.
int RestoreRow(EntryGrid &Grid, int Current);
// Inverse: in every data row "X" becomes "R" and anything else "X".
void InverseMarks(EntryGrid &Grid);

} // namespace qdm
