/*
 * Places the journal's tree and grid and the operation editor's panel into the main window's
 * slots, then joins them with Qt connections to the main window's relayout, splitter and login
 * signals and to the form pages. Callers make the windows first and call these two functions once
 * each; the joints last as long as both ends do. SidePreviewOf wraps a preview panel as the
 * export's side preview.
 */
#include "app/WindowPlacement.h"

#include "journal/ui/JournalWindows.h"
#include "journal/ui/OperationEditor.h"
#include "journal/ui/OperationEditorWindow.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/PreviewBrowser.h"
#include "mainwindow/ui/PreviewPanel.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "widgets/ControlProperties.h"
#include "widgets/TMultiline.h"
#include "widgets/TMyListBox.h"

#include <QTableView>
#include <QTreeView>

namespace qdm {

void PlaceJournalWindows(TForm1 &Form, JournalWindows &Journal)
{
    Form.PlaceOperationTree(Journal.Tree().View());
    Form.PlaceJournal(Journal.Grid().View());
    QObject::connect(&Journal.Tree(), &OperationTreeView::WidthWanted, &Form,
                     &TForm1::WidenLeftPane);
    QObject::connect(&Form, &TForm1::RelayoutFinished, &Journal.Grid(),
                     &JournalGrid::FitJournalColumns);
}

void PlaceOperationEditor(TForm1 &Form, FormPages &Pages, OperationEditorWindow &Editor)
{
    Form.PlaceEditor(Editor.Panel());
    OperationEditor *editor = &Editor.Editor();
    QObject::connect(&Form, &TForm1::RelayoutStarted, editor,
                     &OperationEditor::LoadMultilineColumnWidths);
    QObject::connect(&Form, &TForm1::EditorSplitterMoved, editor,
                     &OperationEditor::OperSplitterMoved);
    QObject::connect(&Form, &TForm1::UserPagesForgotten, editor, &OperationEditor::ClearPanel);
    // Pages is the context object, so Qt drops this connection when Pages is destroyed and the
    // captured reference is not used after that.
    QObject::connect(editor, &OperationEditor::LookupPageShown, &Pages,
                     [&Pages](int Page, TMultiline *Grid) {
                         TMyTabSheet *sheet = Pages.SheetOf(Page);
                         // A page number with no sheet, or a sheet whose list is gone, leaves the
                         // grid unbound and is otherwise ignored.
                         if (TMyListBox *list = sheet ? sheet->Parts().List.data() : nullptr)
                             BindListBoxToEditor(Grid, list);
                     });
}

SidePreview SidePreviewOf(PreviewPanel &Panel)
{
    // Panel is captured by reference, so the returned preview must not be called after the panel
    // is destroyed.
    return {[&Panel](const std::string &Path) {
                // The browser's byte limit is converted to size_t to match the preview's size
                // field.
                Panel.ShowTarget(Path, PreviewPanel::TargetWidth::AtLeastShrunk);
            },
            static_cast<std::size_t>(PreviewBrowser::kMaxLaidOutBytes)};
}

} // namespace qdm
