// The operation editor: the strip `PanelMultiline` of the main window with
// the position-in-day button, the operation date, the filter and breadcrumb
// buttons of the kind, the entry grid "Mult" and the comment field, rebuilt
// for one operation kind and the operation lines shown.
//
// The editor keeps the kind as its path of node texts, never as a node: the
// tree may be loaded again at any time (journal/OperationKinds.h). The
// grid's rows live in the editor's `EntryGridModel` (`Rows`), which the grid
// shows and edits: `CurrentGrid` is that model's `EntryGrid` (an edit still
// open in a cell written first), the rest of the panel an
// `OperationEditorState` (`State`) for composing.
//
// Joins:
// * `OpenOperationEditor(node, lines)`: autotrack, the journal jump and the
//   tree's click and Enter (journal/ui/OperationEditorWindow.h);
//   `OpenOperation(lines)`: lines whose first names the kind.
// * `BranchButtonClicked(button, source)`: the filter and breadcrumb
//   buttons, with what the journal's filter is made of (`FilterSource`: the
//   buttons' node texts up to the pressed one, the comment, the amount
//   column's bounds); the journal's filter (`JournalToolButtonClick`)
//   connects to it.
// * `LoadMultilineColumnWidths()`: at the start of the main window's
//   relayout (`TForm1::RelayoutStarted`).
// * `OperSplitterMoved()`: the splitter above the journal.
// * The grid's lookup lists go through the answer dispatcher when one is
//   set (`SetDispatcher`); a lookup's page shown, `LookupPageShown` asks
//   the pages' view to bind its list to the grid; the form list fills the
//   grid through `TMultiline::SetGridCell` (into the model) and reads
//   `TMultiline::ColumnListRequest`.
#pragma once

#include "journal/EntryGrid.h"
#include "journal/JournalFilter.h"
#include "journal/JournalRequester.h"
#include "journal/OperationText.h"
#include "journal/OperationTree.h"

#include <QDate>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

class QAbstractButton;
class QDateEdit;
class QTextEdit;
class QToolButton;

namespace qdm {

class AnswerDispatcher;
class EntryGridEvents;
class EntryGridModel;
class JournalAccess;
class OperationKinds;
class RequestLink;
class Session;
class TMultiline;

class OperationEditor : public QObject {
    Q_OBJECT
public:
    OperationEditor(Session &S, RequestLink &Link, QWidget &Panel, OperationKinds &Kinds,
                    QObject *parent = nullptr);
    ~OperationEditor() override;

    // Not owned; null: no lookup lists (a grid outside the main window).
    // The lookup lists open as form pages through it.
    void SetDispatcher(AnswerDispatcher *Dispatcher) { m_dispatcher = Dispatcher; }
    AnswerDispatcher *Dispatcher() const { return m_dispatcher; }
    // Not owned; null: no trace button to release.
    void SetJournal(JournalAccess *Journal) { m_journal = Journal; }
    JournalAccess *Journal() const { return m_journal; }

    // Rebuilds the panel for Node and Lines. A guard that fails (no tree
    // offered, no node, a top-level node, a hot key that names no node)
    // beeps and leaves the old editor; no lines leave the panel empty.
    void OpenOperationEditor(const OperationTreeNode *Node, const std::vector<std::string> &Lines);

    Session &session() const { return m_session; }
    // The editor's and its tool bar commands' requests, and the link they
    // go through.
    JournalRequester &Requests() { return m_requests; }
    RequestLink &Link() const { return m_link; }
    QWidget &Panel() const { return m_panel; }
    OperationKinds &Kinds() const { return m_kinds; }

    // The controls of the open editor; null when the panel holds none.
    TMultiline *Grid() const;
    QDateEdit *DatePicker() const;
    QTextEdit *CommentField() const;
    QToolButton *PositionButton() const;
    // "ButtonBranch0" (the filter) and the breadcrumbs, in panel order.
    std::vector<QToolButton *> BranchButtons() const;
    // The journal filter's source with Pressed as the button pressed.
    JournalFilterSource FilterSource(const QAbstractButton *Pressed) const;
    // The grid's rows: the one source the grid shows and edits.
    EntryGridModel &Rows() const { return *m_rows; }

    const std::vector<std::string> &KindPath() const { return m_kindPath; }
    const std::vector<EntryColumn> &Columns() const;
    // The panel is light blue: the reporting year is the first year of the
    // posting interval.
    bool OldYearPanel() const { return m_oldYearPanel; }

    // What is being typed in a cell goes into the rows.
    void CommitOpenEdit() const;
    // The grid as plain data: headings and records, cells, row dates.
    EntryGrid CurrentGrid() const;
    // The rest of the panel for composing.
    OperationEditorState State() const;
    std::chrono::year_month_day Date() const;
    // Not empty while the picker shows a date the editor took in place of
    // the operation's own (a day past the month's end, a date outside the
    // posting interval) and the user has not changed it: the status text
    // that said so.
    std::string TakenDateNote() const;
    // Column 0 of the rows after a composition was sent.
    void WriteRowMarks(const std::vector<std::string> &Marks);
    // The rows just registered (a row number in Marks) show the operation
    // they became: its key and the user as its operator.
    void ShowRegistered(const std::vector<std::string> &Marks, const std::string &Key);
    // The main window's font made bold: every width of the editor is
    // measured with it (the window's own font is never changed).
    QFont BoldCanvasFont() const;

public slots:
    // Opens Lines on the kind that the first line names.
    void OpenOperation(const std::vector<std::string> &Lines);
    // The position-in-day button: -1, 0, 1, -1 ...
    void ButtonClick(QObject *Sender);
    void OperDateTimePickerChange();
    void LoadMultilineColumnWidths();
    void SaveMultilineColumnWidths();
    void OperSplitterMoved();
    // The lookup list of the grid's Column shown as a form page, asked for
    // (again, when stale) with the multi-line record as form arguments.
    void OpenLookup(int Column);

    // Empties the panel: no operation open.
    void ClearPanel();
    // "Сегодня" of the menu: the operation date, when an operation is open,
    // becomes today.
    void SetDateToday();

protected:
    // The date picker and the comment field taking the focus: the user is
    // typing in the editor, so the journal does not take the keyboard when
    // the mouse passes over it.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

signals:
    void BranchButtonClicked(QAbstractButton *Button, const JournalFilterSource &Source);
    void Opened();
    // The grid's lookup list is the list of form page Page (an index of
    // `OpenPages`), shown now: a line chosen there fills Grid.
    void LookupPageShown(int Page, TMultiline *Grid);

private:
    void AddPositionButton(int Position);
    void AddDatePicker(std::chrono::year_month_day Date, const std::string &Note);
    void AddBranchButtons(const OperationTreeNode &Node);
    void AddGrid(const EntryGrid &Grid);
    void AddCommentField(const std::string &Comment);
    void AskLongNames(EntryGrid &Grid, const std::vector<std::pair<int, int>> &Cells);
    void FitColumnsToTexts();
    void SetPanelColour();
    void BranchToggled(QToolButton *Button);

    Session &m_session;
    RequestLink &m_link;
    JournalRequester m_requests{m_link};
    QWidget &m_panel;
    OperationKinds &m_kinds;
    AnswerDispatcher *m_dispatcher = nullptr;
    JournalAccess *m_journal = nullptr;
    std::vector<std::string> m_kindPath;
    EntryGridModel *m_rows;
    // The panel's controls of the open operation; none when none is open.
    QPointer<QToolButton> m_positionButton;
    // `Tag` of "PositioninADay": -1 the day's start, 0 within it, 1 its end.
    int m_position = 0;
    QPointer<QDateEdit> m_picker;
    // "ButtonBranch0" ("Фильтр") and one button per level of the kind, with
    // the node text each stands for; a level that asks a question keeps its
    // button hidden.
    struct Breadcrumb {
        QPointer<QToolButton> Button;
        std::string NodeText;
        bool Question = false;
    };
    std::vector<Breadcrumb> m_crumbs;
    QPointer<TMultiline> m_grid;
    QPointer<QTextEdit> m_comment;
    bool m_oldYearPanel = false;
    std::string m_dateNote;
    QPointer<EntryGridEvents> m_gridEvents;
};

// The date picker's range for the years of the posting interval: 01.01 of
// the first year to 31.12 of the second, or to 30.11 of the second when it
// is later than the first. Invalid dates when FirstYear is 0.
std::pair<QDate, QDate> OperationDateRange(int FirstYear, int SecondYear);

} // namespace qdm
