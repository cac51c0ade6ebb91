/*
 * Builds the journal's tree, grid, actions and reload trigger from the shared session, link and
 * dispatcher, and routes the dispatcher's journal and operation-tree answers to the grid and the
 * tree.
 */
#include "journal/ui/JournalWindows.h"

#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"

namespace qdm {

JournalWindows::JournalWindows(Session &S, RequestLink &Link, CommandActions &Actions,
                               AnswerDispatcher &Dispatcher)
    : m_tree(S), m_grid(S, Actions), m_actions(S, Link, Actions, Dispatcher, m_tree, m_grid),
      m_reloads(Dispatcher, Link)
{
    // The journal shows the journal page's current operation as it loads.
    QObject::connect(&Dispatcher, &AnswerDispatcher::JournalArrived, &m_grid,
                     [this, &Dispatcher](const std::string &Answer, LinkOutcome Outcome) {
                         // The key is read at each arrival, so the grid marks whatever operation
                         // the journal page holds as current at that moment.
                         m_grid.LoadJournal(Answer, Outcome,
                                            Dispatcher.Pages().CurrentOperationKey());
                     });
    QObject::connect(&Dispatcher, &AnswerDispatcher::OperationTreeArrived, &m_tree,
                     &OperationTreeView::LoadOperationTree);
}

} // namespace qdm
