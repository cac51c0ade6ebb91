// What the user does with the journal beyond looking at it: the filter of
// the editor's breadcrumb buttons, autotrack (the operation of the current
// row opened half a second after it was chosen), the postings and the
// document of the current operation, and the journal jump to one operation.
//
// The operation editor is not part of this: an operation to open is
// announced by `OperationChosen` with its kind's tree node and the lines the
// editor is to show (`CollectJournalLines`); the editor connects it to
// `OpenOperationEditor`.
#pragma once

#include "journal/JournalFilter.h"
#include "journal/JournalGroups.h"
#include "journal/JournalRequester.h"
#include "journal/OperationTree.h"

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <string>
#include <vector>

class QAbstractButton;
class QWidget;

namespace qdm {

class AnswerDispatcher;
class CommandActions;
class JournalGrid;
class OperationTreeView;
class RequestLink;
class Session;

class JournalActions : public QObject {
    Q_OBJECT
public:
    // Attaches to the journal's commands and check boxes; owns the autotrack
    // timer. Its journals and requests go through Dispatcher, which holds the
    // pages. Made after Dispatcher, Tree and Grid, gone before them.
    JournalActions(Session &S, RequestLink &Link, CommandActions &Actions,
                   AnswerDispatcher &Dispatcher, OperationTreeView &Tree, JournalGrid &Grid,
                   QObject *parent = nullptr);

    // The operation lines the editor is to show for the current row: that
    // row alone with "Одна операция", every row with "Сбор группы", else the
    // group around it ("{" and "}" rows left out). The caller owns the list.
    std::vector<std::string> CollectJournalLines() const;

public slots:
    // A breadcrumb button of the editor panel was clicked. Released: the
    // filter is cleared, the grid turns white and the deferred refresh of
    // the pages starts (`RefreshFormsSoon`). Pressed: the filter is built from Source (the panel's
    // buttons up to this one, its comment field and its amount column), the journal is asked for
    // with it; the journal page's tab shows image 5 and the grid turns yellow. A filter that cannot
    // travel, or a request that fails, leaves the button up and the journal as it was, and says
    // why.
    void JournalToolButtonClick(QAbstractButton *Sender, const JournalFilterSource &Source);
    // The trace button switches autotrack on: `CurrentOperationKey` is
    // emptied and the journal clicked (or the active form page announced:
    // `AutotrackStartedOnFormPage`). Switched off, nothing more.
    void TraceButtonMouseUp();
    // (Re)starts `AutotrackDelayTimer`: 500 ms from now.
    void RestartAutotrack();
    bool AutotrackPending() const { return m_autotrackDelay.isActive(); }
    // The timer's tick: the operation of row `AutotrackRow` is opened
    // (`OperationChosen`) unless the tree is empty, the journal has no rows,
    // the row's key is the one already open, or no node of the tree matches.
    void AutotrackJournal();
    // Postings ("R __SYS000 ·k·") and document ("L k"), k being the key
    // column of the current row as it stands.
    void LeafButtonClick();
    void SpeedButton8Click();
    // The journal jump after the server's answer to "J O KEY=k" from the
    // books of Year: the answer read as one operation line, the journal of
    // that operation's day asked of the same books (the first year's
    // directory when Year is `FirstYear`, else the later year's), with the
    // filter in force, the operation's row made current and
    // the operation opened. False, with the answer's first line in the status
    // bar, when the answer names no operation key.
    bool JumpToOperation(const std::string &OperationAnswer, std::uint16_t Year);

signals:
    // An operation is to be opened in the editor: its kind's node (it keeps
    // its tree alive) and the operation lines to show.
    void OperationChosen(const OperationNodeRef &Node, const std::vector<std::string> &Lines);
    // Autotrack was switched on over form page Index (of the dispatcher's
    // pages): its list acts on its current line again as on a click (the
    // form pages' tools' `ListBoxClick`).
    void AutotrackStartedOnFormPage(int Index);

private:
    void Connect();
    JournalCollectMode CollectMode() const;
    // The key column of the journal's current row ('' without rows).
    std::string CurrentRowKey() const;
    void ClearFilter();
    void RefuseFilter(QAbstractButton *Sender, const std::string &Why);
    void OpenOperation();

    Session &m_session;
    CommandActions &m_actions;
    AnswerDispatcher &m_dispatcher;
    OperationTreeView &m_tree;
    JournalGrid &m_grid;
    JournalRequester m_requests;
    // `AutotrackDelayTimer`: 500 ms, one shot, restarted by every choice.
    QTimer m_autotrackDelay{this};
};

} // namespace qdm
