#include "journal/JournalReloads.h"

#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "journal/OperationRecord.h"
#include "journal/OperationRequests.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"
#include "pages/PageRequests.h"

#include <QTimer>
#include <utility>

namespace qdm {
namespace {

std::string ReloadedText()
{
    return "Журнал перечитан после команды без ответа: проверьте ее результат."_w;
}

// True when Command, a reduced command ("·" + the command), asked for Query.
bool AskedFor(const std::string &Command, const std::string &Query)
{
    const std::string tail = "·"_w + TrimCopy(Query);
    return !Command.empty() && Command.size() >= tail.size() &&
           Command.compare(Command.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

JournalReloads::JournalReloads(AnswerDispatcher &Dispatcher, RequestLink &Link, QObject *parent)
    : QObject(parent), m_session(Dispatcher.session()), m_dispatcher(Dispatcher),
      m_pages(Dispatcher.Pages())
{
    connect(&Dispatcher, &AnswerDispatcher::JournalWritten, this,
            &JournalReloads::ReloadAfterWrite);
    connect(&Dispatcher, &AnswerDispatcher::JournalRefreshAsked, this,
            &JournalReloads::RefreshJournalPage);
    connect(&Dispatcher, &AnswerDispatcher::JournalArrived, this, &JournalReloads::LoadArrived);
    connect(&Link, &RequestLink::ExchangeAnswered, this, &JournalReloads::ExchangeAnswered);
}

LinkReply JournalReloads::Load(const std::string &Query, char Letter, const std::string &Context)
{
    const LinkReply reply = m_dispatcher.Requests().Send(Query, Letter, Context);
    m_dispatcher.ProcessServerAnswer(reply, 'J', "J");
    return reply;
}

// Letter O, or D with "удалено": the journal, when it is the active page,
// is asked for again with the same letter and context, without the journal
// filter (the operation written shows whatever the filter is). What the
// write's event asks for next (the refresh of the active page) finds it
// current.
void JournalReloads::ReloadAfterWrite(char Letter, const std::string &Context)
{
    if (!m_pages.JournalActive())
        return;
    const LinkReply reply = Load(JournalQuery(m_session, {}), Letter, Context);
    if (!reply.Answered())
        return;
    const int event = ++m_writeReloads;
    m_reloadedByWrite = true;
    QTimer::singleShot(0, this, [this, event] {
        if (m_writeReloads == event)
            m_reloadedByWrite = false;
    });
}

void JournalReloads::RefreshJournalPage()
{
    if (m_reloadedByWrite) {
        // Reloaded after a write in this very event: the server has nothing
        // else to tell.
        m_pages.SetJournalFreshness(PageFreshness::Current);
        return;
    }
    const std::string query = JournalQuery(m_session, m_pages.JournalFilter());
    const LinkReply reply = Load(query, query[0], query.substr(0, 1));
    // A failed link leaves the journal as it was: not current.
    m_pages.SetJournalFreshness(reply.LinkFailed() ? PageFreshness::Stale : PageFreshness::Current);
}

// A journal answer arrived, whoever asked: a load that shows the day of an
// unknown write ends the wait for that.
void JournalReloads::LoadArrived(const std::string &, LinkOutcome Outcome,
                                 const std::string &Command)
{
    if (Outcome == LinkOutcome::Answered && m_recovery && AskedFor(Command, RecoveryQuery())) {
        m_recovery = false;
        m_session.ShowStatus(ReloadedText(), 0);
    }
}

// The journal's own answer is noted as it arrives, after this: any other
// exchange may have changed the books.
void JournalReloads::ExchangeAnswered()
{
    m_reloadedByWrite = false;
    // Reloaded from the event loop, never inside the exchange that brought
    // the link back.
    if (m_recovery && !std::exchange(m_recoveryQueued, true))
        QTimer::singleShot(0, this, &JournalReloads::Recover);
}

void JournalReloads::ReloadAfterUnknownResult(std::chrono::year_month_day Day)
{
    m_recovery = true;
    m_recoveryDay = Day;
}

std::string JournalReloads::RecoveryQuery() const
{
    return JournalQueryAround(m_session, unsigned(m_recoveryDay.month()),
                              unsigned(m_recoveryDay.day()));
}

void JournalReloads::Recover()
{
    m_recoveryQueued = false;
    if (!std::exchange(m_recovery, false))
        return;
    m_pages.SetCurrentOperationKey(kSentinelOperationKey);
    const LinkReply reply = m_dispatcher.Requests().Send(RecoveryQuery(), 'J', "J");
    if (reply.LinkFailed()) {
        m_recovery = true; // the next answer tries again
        m_session.ShowStatus(reply.Answer.substr(0, reply.Answer.find("\r\n")), 1);
        return;
    }
    m_dispatcher.ProcessServerAnswer(reply, 'J', "J");
    m_session.ShowStatus(ReloadedText(), 0);
}

} // namespace qdm
