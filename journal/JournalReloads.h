// When the journal is asked for again, once per event that needs it. It
// listens to what the dispatcher announces (pages/AnswerDispatcher.h) and to
// the link's word that an exchange was answered:
// * a write to the journal answered (letter O; D with "удалено") reloads the
//   journal when it is the active page, under the write's letter and
//   context;
// * the journal page asked for again (its refresh) sends the journal query
//   and marks the journal's tab current, or stale when the link failed;
// * a write whose answer never came (its result unknown) reloads the journal
//   of the operation's day from the event loop once the server answers
//   again.
// Each reload's answer goes through the dispatcher, which hands it to the
// journal's grid.
//
// Asked once: a refresh of the journal page sends nothing when the write's
// reload asked for the very same query in the same event, with no exchange
// answered since: after a registration with the option "Активной формы" the
// write's reload and the refresh of the active page would otherwise ask for
// the same journal twice. A journal load that shows the day of an unknown
// write, whoever asked for it, ends the wait for it, so the next answer does
// not ask again.
#pragma once

#include "link/RequestLink.h"

#include <QObject>
#include <chrono>
#include <string>

namespace qdm {

class AnswerDispatcher;
class OpenPages;
class Session;

class JournalReloads : public QObject {
    Q_OBJECT
public:
    // The requests go through Dispatcher's requester, the answers to it;
    // Link is the one they travel on.
    JournalReloads(AnswerDispatcher &Dispatcher, RequestLink &Link, QObject *parent = nullptr);

    // A write of the operation of Day may have been carried out: the
    // journal that shows that day is asked for once the server answers
    // again.
    void ReloadAfterUnknownResult(std::chrono::year_month_day Day);
    // True while such a reload waits for the server.
    bool ReloadPending() const { return m_recovery; }

private:
    void ReloadAfterWrite(char Letter, const std::string &Context);
    void RefreshJournalPage();
    void Recover();
    void LoadArrived(const std::string &Answer, LinkOutcome Outcome, const std::string &Command);
    void ExchangeAnswered();
    // Sends Query and hands its answer to the journal; its reply.
    LinkReply Load(const std::string &Query, char Letter, const std::string &Context);
    // The journal that shows the day of the unknown write.
    std::string RecoveryQuery() const;

    Session &m_session;
    AnswerDispatcher &m_dispatcher;
    OpenPages &m_pages;
    // The query of the journal reloaded after a write in this event, while
    // no other exchange was answered since; '' when there is none.
    std::string m_currentQuery;
    bool m_recovery = false;
    bool m_recoveryQueued = false;
    std::chrono::year_month_day m_recoveryDay{};
};

} // namespace qdm
