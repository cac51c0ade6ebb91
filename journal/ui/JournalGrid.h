// The journal of operations: `StringGrid1` (a QTableView over
// `JournalModel`, drawn by `JournalDelegate`, placed on the main window's
// journal page) filled from the server's journal answers, its two looks, its
// column widths, the summary of the current row in the headings of columns 4
// and 5, and its click events.
//
// Rows are indexed from 0; the grid's row numbers (column 0) are index + 1.
// Row heights are measured only for the rows in view, when they come into
// view or their text column changes width (never for the whole journal, and
// never while painting).
//
// The journal state it keeps: `AutotrackRow` (the current row's number,
// set with the summary). A click chooses its row's key for Delete
// (`CommandActions::ChooseStamp`); the grid taking the focus clears the
// session's `EditorEntered`. The operation to show current is handed to each
// load.
#pragma once

#include "link/RequestLink.h"

#include <QObject>
#include <QPointer>
#include <vector>

class QTableView;

namespace qdm {

class JournalDelegate;
class JournalModel;
class JournalRows;
struct JournalLoadResult;
class CommandActions;
class Session;

class JournalGrid : public QObject {
    Q_OBJECT
public:
    // Makes the grid `StringGrid1`; the delete button's hint follows the
    // row clicked.
    JournalGrid(Session &S, CommandActions &Actions, QObject *parent = nullptr);
    ~JournalGrid() override;

    QTableView *View() const;
    // `StringGrid1.Tag`: -1 from the start.
    int Tag() const { return -1; }
    const JournalRows &Rows() const;
    const JournalModel &Model() const { return *m_model; }
    const JournalDelegate &Delegate() const { return *m_delegate; }

    // The current row; -1 when there is none.
    int CurrentRow() const;
    // Makes Index the current row and shows it; this is no click of the user.
    void SetCurrentRow(int Index);
    // Makes the first row whose key is Stamp current; false (the current row
    // unchanged) when there is none.
    bool SelectJournalRowByStamp(const std::string &Stamp);
    // Yellow while a filter is in force, white without one.
    void ShowFiltered(bool Filtered);
    bool Filtered() const { return m_filtered; }
    // The grid's click (`TForm1.StringGrid1Click`): `SelectedStamp` := the
    // current row's key ('' without a row), the delete button's hint, the
    // summary, then `RowClicked`.
    void StringGrid1Click();

public slots:
    // The journal answer (`AnswerDispatcher::JournalArrived`): the status
    // line in status panel 1, the rows, the row of CurrentOperationKey (the
    // journal page's, `OpenPages::CurrentOperationKey`) current, or the row
    // the user was on for "ZZZZ-999", else the first; too many lines and
    // unreadable lines reported once each; last the count of rows in status
    // panel 1. A link failure or a server error keeps the rows and shows the
    // text.
    void LoadJournal(const std::string &Answer, LinkOutcome Outcome,
                     const std::string &CurrentOperationKey);
    // The text column takes the grid's spare width.
    void FitJournalColumns();
    // The look, with the column widths of "qdm.ini" (Table wins when both
    // are set).
    void ApplyJournalView(bool Traditional, bool Table);
    // `AutotrackRow` and the heading of columns 4 and 5 from the current row.
    void ShowOperationSummary();
    // `AutotrackRow`: the number (from 1) of the current row, noted by the
    // summary (1 before any); `NoteAutotrackRow` notes another.
    int AutotrackRow() const { return m_autotrackRow; }
    void NoteAutotrackRow(int Number) { m_autotrackRow = Number; }
    // The row autotrack opens (0-based): `AutotrackRow`, a row beyond the
    // journal taken as (and noted as) its last; -1 for an empty journal.
    int TakeAutotrackRow();

signals:
    // The user chose a row (mouse or keys) or clicked the current one; the
    // key, the delete button's hint and the summary are set by then.
    void RowClicked();
    void RowDoubleClicked();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void Connect();
    void CurrentRowChanged();
    void PlaceColumns();
    void SetWidth(int Column, int Width);
    int Width(int Column) const;
    void FitVisibleRowHeights();
    void AlignRowsToScrollValue();
    bool FitPass();
    bool CurrentRowInView() const;
    void ScheduleFit();
    int WantedRowHeight(int Row) const;
    void ShowLoadProblems(const JournalLoadResult &Result);
    // "Кол-во операций: " and the rows shown, in status panel 1.
    void ShowRowCount();

    Session &m_session;
    CommandActions &m_actions;
    QPointer<QTableView> m_view;
    JournalModel *m_model = nullptr;       // a child of this object
    JournalDelegate *m_delegate = nullptr; // likewise
    bool m_programmatic = false;           // the current row is being set by the program
    bool m_fitting = false;
    bool m_fitScheduled = false;
    bool m_followCurrent = false; // rows measured keep the current row in view
    bool m_followEnd = false;     // the view shows the end of the journal
    bool m_filtered = false;
    int m_autotrackRow = 1;
};

} // namespace qdm
