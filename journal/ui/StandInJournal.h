// The tree of operation kinds and the journal as the editor reads them,
// kept from the dispatcher's answers, where the tree's and the journal's
// windows are not joined: the tree answer ("T") is loaded into a
// `HeldOperationKinds`, the journal answer into a `JournalModel` whose
// selection's current row is the row of `CurrentOperationKey`.
//
// The program's tree view and journal grid replace it: they implement
// journal/OperationKinds.h and journal/JournalAccess.h over their own models
// and connect the same dispatcher signals themselves.
#pragma once

#include "journal/HeldOperationKinds.h"
#include "journal/ModelJournalAccess.h"

#include <QObject>
#include <memory>

class QItemSelectionModel;

namespace qdm {

class AnswerDispatcher;
class JournalModel;
class Session;

class StandInJournal : public QObject {
    Q_OBJECT
public:
    StandInJournal(Session &S, AnswerDispatcher &Dispatcher, QObject *parent = nullptr);
    ~StandInJournal() override;

    HeldOperationKinds &Kinds() { return m_kinds; }
    ModelJournalAccess &Journal() { return *m_journal; }
    JournalModel &Model() { return *m_model; }
    QItemSelectionModel &Selection() { return *m_selection; }

public slots:
    void LoadTree(const std::string &Answer);
    void LoadJournal(const std::string &Answer);

private:
    Session &m_session;
    HeldOperationKinds m_kinds;
    std::unique_ptr<JournalModel> m_model;
    std::unique_ptr<QItemSelectionModel> m_selection;
    std::unique_ptr<ModelJournalAccess> m_journal;
};

} // namespace qdm
