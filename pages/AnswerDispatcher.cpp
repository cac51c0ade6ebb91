#include "pages/AnswerDispatcher.h"

#include "core/AnswerChecks.h"
#include "core/DebugLog.h"
#include "core/EnableTimer.h"
#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "pages/AnswerRouting.h"
#include "pages/OpenPages.h"
#include "pages/PageLifetime.h"
#include "pages/PagePins.h"
#include "pages/PageQuestions.h"
#include "pages/PageRequests.h"
#include "pages/PopupAnswerList.h"
#include "settings/OperatorFilter.h"

#include <QPointer>
#include <optional>

namespace qdm {
namespace {

// Counts the dispatcher's work while it lives.
class Depth {
public:
    explicit Depth(int &Count) : m_count(Count) { ++m_count; }
    ~Depth() { --m_count; }
    Depth(const Depth &) = delete;
    Depth &operator=(const Depth &) = delete;

private:
    int &m_count;
};

} // namespace

AnswerDispatcher::AnswerDispatcher(Session &S, RequestLink &Link, OpenPages &Pages,
                                   PopupAnswerList &Popups, QObject *parent)
    : QObject(parent), m_session(S), m_link(Link), m_popups(Popups), m_requests(Link),
      m_answers(S, Pages), m_forms(S, m_answers, m_markup)
{
    m_bceButtonClick.setObjectName(QStringLiteral("BceButtonClickTimer"));
    m_bceButtonClick.setInterval(1000);
    m_bceButtonClick.setSingleShot(true);
    connect(&m_bceButtonClick, &QTimer::timeout, this, &AnswerDispatcher::RefreshForms);
}

AnswerDispatcher::~AnswerDispatcher() = default;

void AnswerDispatcher::RefreshFormsSoon()
{
    EnableTimer(&m_bceButtonClick);
}

void AnswerDispatcher::DropPendingRefresh()
{
    m_bceButtonClick.stop();
}

OpenPages &AnswerDispatcher::Pages() const
{
    return m_answers.Pages();
}

void AnswerDispatcher::SetReportMarkup(ReportMarkupPart *Part)
{
    m_markup = Part ? Part : &m_noMarkup;
}

void AnswerDispatcher::ProcessServerAnswer(const LinkReply &Reply, char Letter,
                                           const std::string &Context, Asker Who)
{
    Process(Reply.Command, Reply.Answer, Reply.Received, Letter, Context, Who, Reply.Outcome);
}

LinkReply AnswerDispatcher::SendAndProcess(const std::string &Request, char Kind,
                                           const std::string &Context, Asker Who, HeaderKind Header)
{
    LinkRequest request{Request, Kind, Context, Header, {}};
    // A form the user opens is most often new: its page may be made while
    // the server works on the form.
    if (Who == Asker::User && AnswerTarget::Of(Kind, Context).IsFormPage())
        request.WhileWaiting = [this] { emit NewPageAwaited(); };
    const LinkReply reply = m_requests.Send(request);
    ProcessServerAnswer(reply, Kind, Context, Who);
    return reply;
}

void AnswerDispatcher::ProcessServerAnswer(const std::string &Cmd, std::string Answer, char Letter,
                                           const std::string &Context, Asker Who,
                                           LinkOutcome Outcome)
{
    Process(Cmd, std::move(Answer), {}, Letter, Context, Who, Outcome);
}

void AnswerDispatcher::Process(const std::string &Cmd, std::string Answer, std::string Received,
                               char Letter, const std::string &Context, Asker Who,
                               LinkOutcome Outcome)
{
    const Depth depth(m_depth);
    const AnswerTarget target = AnswerTarget::Of(Letter, Context);
    m_session.ShowStatus("Обработка ответа сервера..."_w, 1);
    const std::string reduced = ReduceCommand(Cmd, Who == Asker::User);
    if (Outcome == LinkOutcome::NotLoggedIn) {
        // Not sent: the status bar has said so, and nothing asked for is stale.
    } else if (IsLinkFailure(Outcome)) {
        ShowLinkFailure(reduced, Answer, target);
    } else if (Answer.size() < 2) {
        emit MessageRaised(ErrorBoxMessage("Ошибка!\r\nОтвет сервера пуст!"_w));
    } else {
        // Pages keep the answer as it arrived; the journal grid does not,
        // and a year's journal is megabytes.
        const bool kept = target.Route != AnswerRoute::JournalGrid;
        const ArrivedAnswer arrived{kept ? Answer : std::string(),
                                    kept ? std::move(Received) : std::string(), CommandHeader(Cmd)};
        const bool serverError = NeedsErrorFrame(Answer, Context);
        if (serverError)
            Answer = FrameServerError(reduced, Answer, m_session.LoggedIn);
        if (!target.IsFormPage())
            Dispatch(reduced, Answer, target, Outcome, arrived, serverError);
        else if (!ShowServerForm(reduced, Answer, Letter, Who, arrived))
            return; // the form closed its own page
    }
    DebugLog("Refresh");
    emit AnswerProcessed();
    DebugLog("Proc End");
}

// The exchange failed: what the pages show stays (a report is not replaced
// by the failure's text), the failure goes to the status bar and a box,
// and a form page that was asked for is marked stale, so that it is asked
// for again when the user comes back to it.
void AnswerDispatcher::ShowLinkFailure(const std::string &Reduced, const std::string &Answer,
                                       const AnswerTarget &Target)
{
    m_session.ShowStatus(Answer.substr(0, Answer.find("\r\n")), 1);
    if (Target.IsFormPage())
        m_answers.MarkFailed(FormNameAndCaption(m_session, Reduced, Target.Letter).Caption);
    emit MessageRaised(ErrorMessage(Answer));
}

void AnswerDispatcher::Dispatch(const std::string &Reduced, const std::string &Answer,
                                const AnswerTarget &Target, LinkOutcome Outcome,
                                const ArrivedAnswer &Arrived, bool ServerError)
{
    switch (Target.Route) {
    case AnswerRoute::Nothing:
    case AnswerRoute::FormPage:
        break;
    case AnswerRoute::AccountCreated:
        AccountCreated(Reduced, Answer, Outcome);
        break;
    case AnswerRoute::CommandLinePage:
        ShowCommandLinePage(Reduced, Answer, Arrived);
        break;
    case AnswerRoute::UserList:
        ShowUsers(Answer);
        break;
    case AnswerRoute::JournalReload:
        // A write the server refused (a registration's "E-" answer) is shown
        // before the journal is reloaded.
        if (ServerError)
            emit MessageRaised(ErrorBoxMessage(Answer));
        emit JournalWritten(Target.Letter, Target.Context);
        break;
    case AnswerRoute::DeleteAnswer:
        if (Answer.find("удалено"_w) != std::string::npos)
            emit JournalWritten(Target.Letter, Target.Context);
        else
            emit MessageRaised(ErrorBoxMessage("Ошибка!\r\n"_w + Answer));
        break;
    case AnswerRoute::JournalGrid:
        LoadJournal(Reduced, Answer, Outcome);
        break;
    case AnswerRoute::JournalTextPage:
        // The journal page is no text page: such an answer is shown in a
        // pop-up window under the journal's caption.
        m_popups.Show(JournalPageCaption(), Answer);
        break;
    case AnswerRoute::BuiltInFormsPage:
        ShowTextPage(BuiltInFormsPageCaption(), "N", Answer, Arrived);
        break;
    case AnswerRoute::PopupWindow:
        m_popups.Show(Target.Context, Answer);
        break;
    case AnswerRoute::OperationTree:
        m_session.ShowStatus("Идет загрузка дерева операций..."_w, 0);
        emit OperationTreeArrived(Answer);
        break;
    case AnswerRoute::TreeTextPage:
        ShowTextPage(TreeTextPageCaption(), "T", Answer, Arrived);
        break;
    case AnswerRoute::UnhandledPage:
        ShowTextPage(UnhandledPageCaption(), "", Answer, Arrived);
        break;
    }
}

// The form page's branch (letters F, G, R to a page), in the form's order:
// the page filled, each follow-up sent and its answer dispatched as its line
// is read; the questions of a "Q-" answer; the list's click; the errors met
// in its lines; its own close; its questions and stamp.
bool AnswerDispatcher::ShowServerForm(const std::string &Reduced, const std::string &Answer,
                                      char Letter, Asker Who, const ArrivedAnswer &Arrived)
{
    // An error form drops the deferred refresh before its lines are read: a
    // follow-up's answer may ask for one again.
    if (Answer.compare(0, 2, "Q-") != 0 && IsErrorFormAnswer(Answer))
        DropPendingRefresh();
    FormDisplayed shown;
    {
        FollowUpRun run;
        if (m_followUpDepth == 0)
            m_followUpsSent = 0;
        shown =
            m_forms.ShowServerForm(Reduced, Answer, Letter, Who == Asker::User, Arrived,
                                   [this, &run](const FormFollowUp &f) { RunFollowUp(f, run); });
    }
    if (shown.Index < 0)
        return true;
    emit FormPagePrepared(shown.Index, FormNameAndCaption(m_session, Reduced, Letter).Name);
    if (shown.QuestionsOnly) {
        // The questions are this answer: the page is current under its stamp.
        emit QuestionsArrived(shown.Index, shown.Text, Who);
        return true;
    }
    DebugLog("Form1.ListBoxClick(DisplayElement);");
    emit FormListFilled(shown.Index);
    // The fill is over: its progress ("Processed   NN%") leaves the bar.
    m_session.ShowStatus({}, 1);
    for (const UserMessage &m : shown.Messages)
        emit MessageRaised(m);
    if (shown.CloseSelf) {
        CloseOwnPage(shown.Index);
        return false;
    }
    emit QuestionsArrived(shown.Index, shown.Text, Who);
    MarkPage(shown);
    return true;
}

// The page's stamp once its list's click has run (its requests may have
// brought a new one): current, or marked when the form says it is only
// conditionally right, which asks for it again soon.
void AnswerDispatcher::MarkPage(const FormDisplayed &Shown)
{
    if (Shown.Conditional && !Shown.ErrorForm) {
        Pages().SetFreshness(Shown.Index, "", PageFreshness::Marked);
        RefreshFormsSoon();
    } else {
        Pages().SetFreshness(Shown.Index, m_session.DataStamp, PageFreshness::Current);
    }
}

// "N:AUTO:#CLOSE": the page closes, its caller is shown again and asked for
// anew.
void AnswerDispatcher::CloseOwnPage(int Index)
{
    OpenPages &pages = Pages();
    pages.ClosePage(Index);
    if (const FormPage *active = pages.Current())
        pages.ActivateByCaption(active->ReturnCaption);
    if (pages.Current())
        pages.SetStamp(pages.CurrentIndex(), "");
    RefreshFormsSoon();
}

int AnswerDispatcher::PrepareFormPage(const std::string &Name, const std::string &Caption,
                                      PageContent Content, const std::string &Request)
{
    const int i = m_answers.PreparePage(Name, Caption, Content, Request);
    emit FormPagePrepared(i, Name);
    return i;
}

void AnswerDispatcher::ShowTextPage(const std::string &Caption, const std::string &Request,
                                    const std::string &Answer, const ArrivedAnswer &Arrived)
{
    const int i = PrepareFormPage("", Caption, PageContent::Text, Request);
    if (Pages().At(i).Content != PageContent::Text)
        return;
    m_answers.FillLinesPage(i, PageContent::Text, Answer, Arrived);
    Pages().SetCurrent(i);
}

void AnswerDispatcher::ShowCommandLinePage(const std::string &Reduced, const std::string &Answer,
                                           const ArrivedAnswer &Arrived)
{
    const int i =
        PrepareFormPage(kFreeCommandsForm, CommandLinePageCaption(), PageContent::List, Reduced);
    if (Pages().At(i).Content != PageContent::List)
        return;
    m_answers.FillLinesPage(i, PageContent::List, Answer, Arrived);
    Pages().SetCurrent(i);
}

void AnswerDispatcher::AccountCreated(const std::string &Reduced, const std::string &Answer,
                                      LinkOutcome Outcome)
{
    Pages().SelectAccountWhenFilled(AccountFromAnswer(Answer));
    const MaybeMessage failure = AnswerFailure(m_session, Reduced, Answer, IsLinkFailure(Outcome));
    emit MessageRaised(failure ? *failure : UserMessage{BoxKind::Information, Answer, {}});
    RefreshFormsSoon();
}

void AnswerDispatcher::LoadJournal(const std::string &Reduced, const std::string &Answer,
                                   LinkOutcome Outcome)
{
    m_session.ShowStatus("Идет загрузка журнала операций......"_w, 1);
    emit JournalArrived(Answer, Outcome, Reduced);
}

void AnswerDispatcher::ShowUsers(const std::string &Answer)
{
    bool isError = false;
    std::vector<std::string> names = ParseUsersList(Answer, isError);
    if (isError)
        names = {m_session.UserName};
    // The marks say what the journal shows under the filter as it stands,
    // which the list leaves alone: marking the own user alone while no
    // filter is chosen yet (the journal then shows every operator) would
    // show a filter that is not in force.
    emit UsersListArrived(names,
                          UserMarksOfFilter(m_session.OperatorFilter, names, m_session.UserName));
}

// One follow-up of a form, as its line is read. The follow-ups of one answer
// are one wait, begun with the first one sent; after "Стоп" or a failed link
// the rest of that answer's are not sent.
void AnswerDispatcher::RunFollowUp(const FormFollowUp &F, FollowUpRun &Run)
{
    if (F.kind == FormFollowUp::ClosePage) {
        if (const int i = Pages().IndexOf(F.Text); i >= 0)
            Pages().ClosePage(i);
        return;
    }
    if (Run.Ended)
        return;
    if (m_followUpDepth >= kMaxFollowUpDepth) {
        DebugLog("N:AUTO: too deep, not sent: " + F.Text);
        return;
    }
    if (Run.Sent >= kMaxFollowUpsPerAnswer || m_followUpsSent >= kMaxFollowUpsInAll) {
        DebugLog("N:AUTO: too many, not sent: " + F.Text);
        return;
    }
    if (!Run.Series)
        Run.Series.emplace(m_link);
    if (!m_link.KeepWaitSeries()) {
        Run.Ended = true; // the user stopped the wait
        return;
    }
    ++Run.Sent;
    ++m_followUpsSent;
    const Depth depth(m_followUpDepth);
    const LinkReply reply = m_requests.FollowUp(F);
    // The answer of an O request is not shown; a failure of the link is.
    if (F.Letter != 'O' || reply.LinkFailed())
        ProcessServerAnswer(reply, F.Letter, PageRequester::FollowUpContext(F.Letter));
    // With the link down the rest would only wait and fail the same way.
    if (reply.LinkFailed())
        Run.Ended = true;
}

void AnswerDispatcher::RefreshFormSheet(int Index)
{
    if (Index == kJournalPage) {
        emit JournalRefreshAsked();
        return;
    }
    if (Index >= 0 && Index < Pages().Count())
        RefreshPage(Index);
}

void AnswerDispatcher::RefreshActivePage()
{
    RefreshFormSheet(Pages().CurrentIndex());
}

void AnswerDispatcher::RefreshChosenPage()
{
    if (!Dispatching())
        RefreshActivePage();
}

void AnswerDispatcher::RefreshPage(int Index)
{
    OpenPages &pages = Pages();
    pages.SetCloseTime(Index, PageCloseTime(m_session));
    if (pages.At(Index).Stamp == m_session.DataStamp) {
        pages.SetFreshness(Index, pages.At(Index).Stamp, PageFreshness::Current);
        return;
    }
    const bool shown = pages.At(Index).QuestionsShown;
    std::optional<std::string> answers;
    if (shown && !(answers = m_questions ? m_questions->BuildQuestionAnswers(Index)
                                         : pages.At(Index).Request)) {
        // Stale until its answers can travel.
        pages.SetFreshness(Index, pages.At(Index).Stamp, PageFreshness::Stale);
        return;
    }
    pages.SetFreshness(Index, pages.At(Index).Stamp, PageFreshness::Marked);
    if (m_questions)
        m_questions->BuildModeKey(Index);
    const PageRequest r = PageRefreshRequest(pages.At(Index).Request, shown, answers.value_or(""));
    const LinkReply reply = m_requests.RefreshPage(r);
    Process(reply.Prefix + r.Request, reply.Answer, reply.Received, r.Letter, "TabSheet",
            Asker::Program, reply.Outcome);
}

void AnswerDispatcher::RefreshForms()
{
    OpenPages &pages = Pages();
    const OptionRegimes &r = m_session.Regimes;
    if (r.AutoRefreshActiveForm)
        RefreshActivePage();
    // The pages as they stand now: a refresh re-enters the dispatcher, which
    // may open more pages or close some.
    const int count = pages.Count();
    for (int i = 0; i < count; ++i) {
        const FormPage &page = pages.At(i);
        if (page.Stamp != m_session.DataStamp)
            pages.SetFreshness(i, page.Stamp, PageFreshness::Stale);
        if (!r.AutoRefreshAll)
            continue;
        if (page.Shown)
            RefreshFormSheet(i);
        else // a closed page stays closed; it is asked again when reopened
            pages.SetFreshness(i, "0", PageFreshness::Stale);
    }
}

} // namespace qdm
