// What the operation editor needs from the journal: the operation lines of
// the journal's current row or group, and switching autotrack off.
//
// Joins:
// * The journal's `CollectJournalLines` (its current row, its group, or all
//   rows, as the check boxes "Одна операция" and "Сбор группы" say) is
//   `CollectJournalLines` here; the editor calls it when a kind is chosen in
//   the tree.
// * Autotrack, the journal's double click and the journal jump open an
//   operation through the journal's `OperationChosen` signal, which the
//   editor's window connects to `OperationEditor::OpenOperationEditor`.
// * Opening a lookup list from the entry grid releases the trace button
//   (`ReleaseTraceButton`).
// * After New, Replace and Delete the journal is reloaded by the answer
//   dispatcher (letters O and D) and announced by its `JournalArrived`.
//
// `JournalForEditor` (journal/ui/JournalForEditor.h) implements it
// over the journal's windows; tests use fakes.
#pragma once

#include <string>
#include <vector>

namespace qdm {

class JournalAccess {
public:
    virtual ~JournalAccess() = default;
    // The operation lines (column 10) the editor is to show, in row order;
    // empty when the journal has no current row.
    virtual std::vector<std::string> CollectJournalLines() const = 0;
    // Autotrack off: the trace button released.
    virtual void ReleaseTraceButton() {}
};

} // namespace qdm
