/*
 * Connects the journal's commands to its grid, tree and answer dispatcher. Row clicks and double
 * clicks restart a one-shot timer whose tick opens the current row's operation. The trace button
 * switches this on, and the leaf and SpeedButton8 commands send requests about the current row's
 * key. A filter click composes a filter, asks for the journal with it and records it on the pages
 * only once the journal answered. A jump answer asks for one day's journal and selects its
 * operation. Operations to open leave through `OperationChosen`, and the pages'
 * `CurrentOperationKey` stops autotrack from reopening the one already shown.
 */
#include "journal/ui/JournalActions.h"

#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "journal/JournalFilter.h"
#include "journal/OperationLine.h"
#include "journal/OperationRequests.h"
#include "journal/ui/JournalGrid.h"
#include "journal/ui/OperationTreeView.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"
#include "pages/PageRequests.h"
#include "widgets/CommandActions.h"

#include <QAbstractButton>
#include <QAction>
#include <QTableView>

namespace qdm {

JournalActions::JournalActions(Session &S, RequestLink &Link, CommandActions &Actions,
                               AnswerDispatcher &Dispatcher, OperationTreeView &Tree,
                               JournalGrid &Grid, QObject *parent)
    : QObject(parent), m_session(S), m_actions(Actions), m_dispatcher(Dispatcher), m_tree(Tree),
      m_grid(Grid), m_requests(Link)
{
    Connect();
}

void JournalActions::Connect()
{
    m_autotrackDelay.setObjectName(QStringLiteral("AutotrackDelayTimer"));
    // Each restart postpones the single tick, so moving quickly through rows opens only the last
    // one reached.
    m_autotrackDelay.setInterval(500);
    m_autotrackDelay.setSingleShot(true);
    connect(&m_autotrackDelay, &QTimer::timeout, this, &JournalActions::AutotrackJournal);
    connect(&m_grid, &JournalGrid::RowClicked, this, [this] {
        // A single click restarts autotrack only while the trace button is checked. A double click
        // always restarts it (the next connection).
        if (m_actions[Command::TraceButton]->isChecked())
            RestartAutotrack();
    });
    connect(&m_grid, &JournalGrid::RowDoubleClicked, this, &JournalActions::RestartAutotrack);
    connect(m_actions[Command::TraceButton], &QAction::triggered, this, [this](bool On) {
        if (On)
            TraceButtonMouseUp();
        RestartAutotrack();
    });
    connect(m_actions[Command::LeafButton], &QAction::triggered, this,
            &JournalActions::LeafButtonClick);
    connect(m_actions[Command::SpeedButton8], &QAction::triggered, this,
            &JournalActions::SpeedButton8Click);
}

JournalCollectMode JournalActions::CollectMode() const
{
    // The two check boxes in order: force one operation, then collect the whole group.
    return {m_actions[Command::ForceOneOperationCheckBox]->isChecked(),
            m_actions[Command::CollectGroupOperationCheckBox]->isChecked()};
}

std::vector<std::string> JournalActions::CollectJournalLines() const
{
    return qdm::CollectJournalLines(m_grid.Rows(), m_grid.CurrentRow(), CollectMode());
}

std::string JournalActions::CurrentRowKey() const
{
    return m_grid.Rows().KeyAt(m_grid.CurrentRow());
}

// ---- The filter ------------------------------------------------------------

void JournalActions::JournalToolButtonClick(QAbstractButton *Sender,
                                            const JournalFilterSource &Source)
{
    if (!Sender)
        return;
    if (!Sender->isChecked()) {
        ClearFilter();
        return;
    }
    const JournalFilterResult filter = ComposeJournalFilter(Source);
    if (!filter.Ok()) {
        // A filter that cannot be composed unchecks the button, shows the refusal and clears any
        // filter in force.
        RefuseFilter(Sender, filter.Refusal);
        return;
    }
    const LinkReply reply = m_requests.Journal(JournalQuery(m_session, filter.Filter));
    // The dispatcher processes the reply whatever its outcome; only an answered reply goes on to
    // record the filter.
    m_dispatcher.ProcessServerAnswer(reply, 'J', "J");
    if (!reply.Answered()) {
        // The journal kept its rows (the dispatcher said why): so does the
        // filter in force.
        Sender->setChecked(false);
        return;
    }
    OpenPages &pages = m_dispatcher.Pages();
    // The filter is stored after the journal answered, so the pages' filter matches the rows
    // shown.
    pages.SetJournalFilter(filter.Filter);
    pages.SetJournalFreshness(PageFreshness::Marked);
    m_grid.ShowFiltered(true);
    m_grid.View()->window()->update();
}

// The filter is released: the journal is asked for without it at its next
// refresh; the deferred refresh of the pages starts.
void JournalActions::ClearFilter()
{
    m_dispatcher.Pages().SetJournalFilter({});
    m_grid.ShowFiltered(false);
    m_dispatcher.RefreshFormsSoon();
}

void JournalActions::RefuseFilter(QAbstractButton *Sender, const std::string &Why)
{
    Sender->setChecked(false);
    m_session.Dialogs().ShowWarning(Why);
    ClearFilter();
}

// ---- Autotrack -------------------------------------------------------------

void JournalActions::TraceButtonMouseUp()
{
    OpenPages &pages = m_dispatcher.Pages();
    // Emptying the key lets the next tick reopen even the operation already shown, because
    // `AutotrackJournal` skips a key equal to the stored one.
    pages.SetCurrentOperationKey({});
    if (pages.JournalActive())
        m_grid.StringGrid1Click();
    else if (pages.Current() && pages.Current()->Content == PageContent::List)
        emit AutotrackStartedOnFormPage(pages.CurrentIndex());
}

void JournalActions::RestartAutotrack()
{
    m_autotrackDelay.start();
}

void JournalActions::AutotrackJournal()
{
    if (m_tree.empty())
        return;
    const int row = m_grid.TakeAutotrackRow();
    if (row < 0)
        return;
    // The key is trimmed before the comparison with the stored key, as `JumpToOperation` trims the
    // key it stores.
    const std::string key = TrimCopy(m_grid.Rows().KeyAt(row));
    OpenPages &pages = m_dispatcher.Pages();
    if (key == pages.CurrentOperationKey())
        return;
    pages.SetCurrentOperationKey(key);
    OpenOperation();
}

// The editor opens on the node of the first collected line, with the lines.
void JournalActions::OpenOperation()
{
    const std::vector<std::string> lines = CollectJournalLines();
    // The node is looked up from the first collected line. With no lines, the tree is still
    // collapsed with nothing selected, and nothing is emitted.
    const OperationNodeRef node = lines.empty() ? nullptr : m_tree.FindNodeByPath(lines.front());
    m_tree.CollapseAndSelect(node.get());
    if (node)
        emit OperationChosen(node, lines);
}

// ---- Requests about one operation --------------------------------------------

void JournalActions::LeafButtonClick()
{
    const std::string key = CurrentRowKey();
    // The key goes untrimmed both into the request and as the dispatcher's tag.
    m_dispatcher.SendAndProcess(PostingsRequest(key), 'R', key);
}

void JournalActions::SpeedButton8Click()
{
    m_dispatcher.SendAndProcess(DocumentRequest(CurrentRowKey()), 'L', "TabSheet");
}

bool JournalActions::JumpToOperation(const std::string &OperationAnswer, std::uint16_t Year)
{
    const ParsedOperation p =
        ParseOperationLine(OperationAnswer, m_tree.Tree().get(), OperationDefaultsOf(m_session));
    const std::string key = TrimCopy(p.Rec.Key);
    // An unregistered key leaves the stored key and the journal unchanged; only the answer's text
    // before its first CRLF reaches the status bar.
    if (!IsRegisteredOperationKey(key)) {
        m_session.StatusMessageBeep(TextBefore(OperationAnswer, "\r\n"));
        return false;
    }
    m_dispatcher.Pages().SetCurrentOperationKey(key);
    const std::string dir =
        Year == m_session.FirstYear ? m_session.BaseExchangeDir : m_session.NewYearExchangeDir;
    const LinkReply reply =
        m_requests.Journal(JournalDayQuery(p.Rec, m_dispatcher.Pages().JournalFilter()), dir);
    m_dispatcher.ProcessServerAnswer(reply, 'J', "J");
    // The row is selected only after the answer was processed, so that the new day's rows are in
    // the grid.
    m_grid.SelectJournalRowByStamp(key);
    // The whole answer serves as the node path.
    const OperationNodeRef node = m_tree.FindNodeByPath(OperationAnswer);
    m_tree.CollapseAndSelect(node.get());
    if (node)
        emit OperationChosen(node, CollectJournalLines());
    return true;
}

} // namespace qdm
