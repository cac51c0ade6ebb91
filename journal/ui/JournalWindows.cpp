#include "journal/ui/JournalWindows.h"

#include "mainwindow/ui/AnswerDispatcher.h"

namespace qdm {

JournalWindows::JournalWindows(Session &S, RequestLink &Link, CommandActions &Actions,
                               FormPages &Pages, AnswerDispatcher &Dispatcher)
    : m_tree(S), m_grid(S, Actions), m_actions(S, Link, Actions, Pages, Dispatcher, m_tree, m_grid)
{
    QObject::connect(&Dispatcher, &AnswerDispatcher::JournalArrived, &m_grid,
                     &JournalGrid::LoadJournal);
    QObject::connect(&Dispatcher, &AnswerDispatcher::OperationTreeArrived, &m_tree,
                     &OperationTreeView::LoadOperationTree);
}

} // namespace qdm
