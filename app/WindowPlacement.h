// The windows the parts make, placed on the main window and joined to its
// layout: what `Program` does for the run, and what a test does that makes
// the same windows itself.
#pragma once

#include "reports/ui/PageExport.h"

namespace qdm {

class FormPages;
class JournalWindows;
class OperationEditorWindow;
class PreviewPanel;
class TForm1;

// The tree of operation kinds and the journal's grid on their pages; the
// left pane widens for the tree's hot keys, and the journal's columns fit
// at the end of every relayout.
void PlaceJournalWindows(TForm1 &Form, JournalWindows &Journal);
// The editor's panel above the journal: the entry grid's column widths are
// read at the start of every relayout, the grid fits the panel when the
// splitter moves, and a login as another user empties the editor. A lookup
// page the grid opens (one of Pages) fills the grid with the line chosen
// in its list.
void PlaceOperationEditor(TForm1 &Form, FormPages &Pages, OperationEditorWindow &Editor);

// The side preview as the export's side browser: a document shown at least
// as wide as the panel shrunk, up to what the browser lays out.
SidePreview SidePreviewOf(PreviewPanel &Panel);

} // namespace qdm
