// What the user does with the journal beyond looking at it: the filter of
// the editor's breadcrumb buttons, autotrack (the operation of the current
// row opened half a second after it was chosen), the postings and the
// document of the current operation, and the journal jump to one operation.
//
// The operation editor is not part of this: an operation to open is
// announced by `OperationChosen` with its kind's tree node and the lines the
// editor is to show (`CollectJournalLines`); the editor connects it to
// `OpenOperationEditor`.
//
// Keys travel only when they name a registered operation: a journal without
// rows, or a row without a key, sends nothing (the status bar says so).
#pragma once

#include "journal/JournalGroups.h"
#include "journal/JournalRequester.h"
#include "journal/OperationTree.h"

#include <QObject>
#include <string>
#include <vector>

class QAbstractButton;
class QWidget;

namespace qdm {

class AnswerDispatcher;
class JournalGrid;
class OperationTreeView;
class Session;
class TForm1;

class JournalActions : public QObject {
    Q_OBJECT
public:
    // Attaches to Form's journal buttons, check boxes and autotrack timer;
    // its journals and requests go through Dispatcher. Made after Form,
    // Tree and Grid, gone before them.
    JournalActions(TForm1 &Form, AnswerDispatcher &Dispatcher, OperationTreeView &Tree,
                   JournalGrid &Grid, QObject *parent = nullptr);

    // The operation lines the editor is to show for the current row: that
    // row alone with "Одна операция", every row with "Сбор группы", else the
    // group around it ("{" and "}" rows left out). The caller owns the list.
    std::vector<std::string> CollectJournalLines() const;

public slots:
    // A breadcrumb button of the editor panel was clicked. Released: the
    // filter is cleared, the grid turns white and the journal is asked for
    // again. Pressed: the filter is built from the panel's buttons up to this
    // one, its comment field and its amount column, the journal is asked for
    // with it; the journal page's tab shows image 5 and the grid turns
    // yellow. A filter that cannot travel, or a request that fails, leaves
    // the button up and the journal as it was, and says why.
    void JournalToolButtonClick(QAbstractButton *Sender);
    // The trace button is released with the mouse, before it changes state:
    // switching autotrack on empties `CurrentOperationKey` and clicks the
    // journal (or announces the active form page:
    // `AutotrackStartedOnFormPage`).
    void TraceButtonMouseUp();
    // (Re)starts `AutotrackDelayTimer`: 500 ms from now.
    void RestartAutotrack();
    // The timer's tick: the operation of row `AutotrackRow` is opened
    // (`OperationChosen`) unless the tree is empty, the journal has no rows,
    // the row's key is the one already open, or no node of the tree matches.
    void AutotrackJournal();
    // Postings ("R __SYS000 ·k·") and document ("L k") of the current row.
    void LeafButtonClick();
    void SpeedButton8Click();
    // The journal jump after the server's answer to "J O KEY=k": the answer
    // read as one operation line, the journal of that operation's day asked
    // for (with the filter in force), the operation's row made current and
    // the operation opened. False, with the answer's first line in the status
    // bar, when the answer names no operation key.
    bool JumpToOperation(const std::string &OperationAnswer);

signals:
    // An operation is to be opened in the editor: its kind's node (it keeps
    // its tree alive) and the operation lines to show.
    void OperationChosen(const OperationNodeRef &Node, const std::vector<std::string> &Lines);
    // Autotrack was switched on over form page Index (of the dispatcher's
    // pages): its list acts on its current line again as on a click (the
    // form interaction's `ListBoxClick`).
    void AutotrackStartedOnFormPage(int Index);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void Connect();
    JournalCollectMode CollectMode() const;
    // The key of the journal's current operation; '' (after a beep and the
    // status text "Нет выбранной операции.") when no registered one is chosen.
    std::string ChosenOperationKey();
    void ClearFilter();
    void ReloadJournal();
    void RefuseFilter(QAbstractButton *Sender, const std::string &Why);
    void OpenOperation();

    TForm1 &m_form;
    AnswerDispatcher &m_dispatcher;
    Session &m_session;
    OperationTreeView &m_tree;
    JournalGrid &m_grid;
    JournalRequester m_requests;
};

} // namespace qdm
