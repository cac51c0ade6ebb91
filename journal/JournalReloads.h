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
// A journal reloaded after a write carries no journal filter, so that the
// operation written shows whatever the filter; the refresh of the journal
// page carries it.
//
// Asked once: a refresh of the journal page sends nothing when a write's
// reload asked for the journal in the same event, with no exchange answered
// since: after a registration with the option "Активной формы" the write's
// reload and the refresh of the active page would otherwise ask for the
// journal twice. A journal load that shows the day of an unknown write
// (unfiltered), whoever asked for it, ends the wait for it, so the next
// answer does not ask again.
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
    // The journal was reloaded after a write in this event, and no other
    // exchange was answered since.
    bool m_reloadedByWrite = false;
    int m_writeReloads = 0; // the write reloads so far: which event a reset is of
    bool m_recovery = false;
    bool m_recoveryQueued = false;
    std::chrono::year_month_day m_recoveryDay{};
};

} // namespace qdm
