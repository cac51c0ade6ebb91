/*
 * Keeps the operation kinds and the journal from dispatcher answers. Tree answers go into m_kinds.
 * Journal answers become the rows of m_model, whose selection is moved to the row of the session's
 * current operation key.
 */
#include "journal/ui/StandInJournal.h"

#include "core/Session.h"
#include "journal/JournalModel.h"
#include "journal/SessionOperationDefaults.h"
#include "mainwindow/ui/AnswerDispatcher.h"

#include <QItemSelectionModel>

namespace qdm {

// Members are built in declaration order: model, then the selection over it, then the access over
// both. Reordering the fields would hand a later one an unbuilt model.
StandInJournal::StandInJournal(Session &S, AnswerDispatcher &Dispatcher, QObject *parent)
    : QObject(parent), m_session(S), m_model(std::make_unique<JournalModel>()),
      m_selection(std::make_unique<QItemSelectionModel>(m_model.get())),
      m_journal(std::make_unique<ModelJournalAccess>(*m_model, *m_selection))
{
    connect(&Dispatcher, &AnswerDispatcher::OperationTreeAnswer, this, &StandInJournal::LoadTree);
    connect(&Dispatcher, &AnswerDispatcher::JournalAnswer, this, &StandInJournal::LoadJournal);
}

StandInJournal::~StandInJournal() = default;

void StandInJournal::LoadTree(const std::string &Answer)
{
    const TreeLoadResult r = m_kinds.Load(Answer);
    // Success shows its status in panel 3; failure shows an error dialog instead.
    if (r.Ok)
        m_session.ShowStatus(r.StatusText, 3);
    else
        m_session.Dialogs().ShowError(r.ErrorText);
}

void StandInJournal::LoadJournal(const std::string &Answer)
{
    JournalLoadResult r =
        ParseJournalAnswer(Answer, OperationDefaultsOf(m_session), m_session.CurrentOperationKey);
    m_model->SetRows(std::move(r.Rows));
    m_session.ShowStatus(r.StatusText, 1);
    // A negative CurrentRow means no row matched, and the selection is left as it was.
    if (r.CurrentRow >= 0)
        m_selection->setCurrentIndex(m_model->index(r.CurrentRow, 0),
                                     QItemSelectionModel::ClearAndSelect |
                                         QItemSelectionModel::Rows);
}

} // namespace qdm
