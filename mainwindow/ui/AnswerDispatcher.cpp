#include "mainwindow/ui/AnswerDispatcher.h"

#include "core/DebugLog.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "link/ui/AnswerCheckBox.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "pages/AnswerRouting.h"
#include "pages/PageLifetime.h"
#include "pages/PageRequests.h"
#include "settings/OperatorFilter.h"
#include "widgets/ControlSearch.h"
#include "widgets/TPageControl.h"

#include <QDateTime>
#include <QTableView>
#include <algorithm>
#include <optional>

namespace qdm {

std::optional<std::string> QuestionsPanelPart::BuildQuestionAnswers(TMyTabSheet *Page)
{
    return Page ? Page->Request() : std::string();
}

AnswerDispatcher::AnswerDispatcher(Session &S, RequestLink &Link, TForm1 &Form, QObject *parent)
    : QObject(parent), m_session(S), m_link(Link), m_form(Form), m_requests(S, Link),
      m_answers(S, Form.PageModel()), m_factory(*this), m_forms(*this)
{
}

AnswerDispatcher::~AnswerDispatcher() = default;

void AnswerDispatcher::SetQuestionsPanel(QuestionsPanelPart *Part)
{
    m_questions = Part ? Part : &m_noQuestions;
}

void AnswerDispatcher::SetPreviewPanel(PreviewPanelPart *Part)
{
    m_preview = Part ? Part : &m_noPreview;
}

void AnswerDispatcher::SetReportMarkup(ReportMarkupPart *Part)
{
    m_markup = Part ? Part : &m_noMarkup;
}

void AnswerDispatcher::ProcessServerAnswer(const LinkReply &Reply, char Letter,
                                           const std::string &Context, QObject *Sender)
{
    Process(Reply.Command, Reply.Answer, Reply.Received, Letter, Context, Sender, Reply.Outcome);
}

LinkReply AnswerDispatcher::SendAndProcess(const std::string &Request, char Kind,
                                           const std::string &Context, QObject *Sender,
                                           HeaderKind Header)
{
    LinkRequest request{Request, Kind, Context, Header, {}};
    // A form the user opens is most often new: its list is made while the
    // server works on the form.
    if (Sender && AnswerTarget::Of(Kind, Context).IsFormPage())
        request.WhileWaiting = [this] { m_factory.PrepareSpareList(); };
    const LinkReply reply = m_requests.Send(request);
    ProcessServerAnswer(reply, Kind, Context, Sender);
    return reply;
}

void AnswerDispatcher::ProcessServerAnswer(const std::string &Cmd, std::string Answer, char Letter,
                                           const std::string &Context, QObject *Sender,
                                           LinkOutcome Outcome)
{
    Process(Cmd, std::move(Answer), {}, Letter, Context, Sender, Outcome);
}

void AnswerDispatcher::Process(const std::string &Cmd, std::string Answer, std::string Received,
                               char Letter, const std::string &Context, QObject *Sender,
                               LinkOutcome Outcome)
{
    TForm1::QuietGuard quiet(&m_form);
    const AnswerTarget target = AnswerTarget::Of(Letter, Context);
    m_session.ShowStatus("Обработка ответа сервера..."_w, 1);
    const std::string reduced = ReduceCommand(Cmd, Sender != nullptr);
    if (IsLinkFailure(Outcome)) {
        ShowLinkFailure(reduced, Answer, target);
    } else if (Answer.size() < 2) {
        m_session.Dialogs().ShowErrorBox("Ошибка!\r\nОтвет сервера пуст!"_w);
    } else {
        // Pages keep the answer as it arrived; the journal grid does not,
        // and a year's journal is megabytes.
        const bool kept = target.Route != AnswerRoute::JournalGrid;
        const ArrivedAnswer arrived{kept ? Answer : std::string(),
                                    kept ? std::move(Received) : std::string(), CommandHeader(Cmd)};
        if (NeedsErrorFrame(Answer, Context))
            Answer = FrameServerError(reduced, Answer, m_session.LoggedIn);
        if (!target.IsFormPage())
            Dispatch(reduced, Answer, target, Sender, Outcome, arrived);
        else if (!m_forms.ShowServerForm(reduced, Answer, Letter, Sender, arrived))
            return; // the form closed its own page
    }
    DebugLog("Refresh");
    m_form.RepaintStatusBar();
    DebugLog("Proc End");
}

// The exchange failed: what the windows show stays (a report is not
// replaced by the failure's text), the failure goes to the status bar and a
// box, and a form page that was asked for is marked stale, so that it is
// asked for again when the user comes back to it.
void AnswerDispatcher::ShowLinkFailure(const std::string &Reduced, const std::string &Answer,
                                       const AnswerTarget &Target)
{
    m_session.ShowStatus(Answer.substr(0, Answer.find("\r\n")), 1);
    if (Target.IsFormPage()) {
        const FormIdentity id = FormNameAndCaption(m_session, Reduced, Target.Letter);
        // The page need not be active: the pin button stays as it is.
        m_answers.MarkFailed(id.Caption);
    }
    m_session.Dialogs().ShowError(Answer);
}

void AnswerDispatcher::Dispatch(const std::string &Reduced, const std::string &Answer,
                                const AnswerTarget &Target, QObject *Sender, LinkOutcome Outcome,
                                const ArrivedAnswer &Arrived)
{
    switch (Target.Route) {
    case AnswerRoute::Nothing:
    case AnswerRoute::FormPage:
        break;
    case AnswerRoute::AccountCreated:
        AccountCreated(Reduced, Answer, Outcome);
        break;
    case AnswerRoute::CommandLinePage:
        m_factory.ShowCommandLinePage(Sender, Reduced, Answer, Arrived);
        break;
    case AnswerRoute::UserList:
        ShowUsers(Answer);
        break;
    case AnswerRoute::JournalReload:
        ReloadJournal(Target);
        break;
    case AnswerRoute::DeleteAnswer:
        if (Answer.find("удалено"_w) != std::string::npos)
            ReloadJournal(Target);
        else
            m_session.Dialogs().ShowErrorBox("Ошибка!\r\n"_w + Answer);
        break;
    case AnswerRoute::JournalGrid:
        LoadJournal(Answer, Outcome);
        break;
    case AnswerRoute::JournalTextPage:
        // The journal page is no text page: such an answer is shown in a
        // pop-up window under the journal's caption.
        m_form.ShowPopupAnswer(JournalPageCaption(), Answer);
        break;
    case AnswerRoute::BuiltInFormsPage:
        m_factory.ShowTextPage(Sender, BuiltInFormsPageCaption(), "N", Answer, false, Arrived);
        break;
    case AnswerRoute::PopupWindow:
        m_form.ShowPopupAnswer(Target.Context, Answer);
        break;
    case AnswerRoute::OperationTree:
        m_session.ShowStatus("Идет загрузка дерева операций..."_w, 0);
        emit OperationTreeArrived(Answer);
        // The load is over: its text must not stay as if it went on.
        m_session.ShowStatus("Готов"_w, 0);
        m_form.update();
        break;
    case AnswerRoute::TreeTextPage:
        m_factory.ShowTextPage(Sender, TreeTextPageCaption(), "T", Answer, false, Arrived);
        break;
    case AnswerRoute::UnhandledPage:
        m_factory.ShowTextPage(Sender, UnhandledPageCaption(), "", Answer, true, Arrived);
        break;
    }
}

void AnswerDispatcher::AccountCreated(const std::string &Reduced, const std::string &Answer,
                                      LinkOutcome Outcome)
{
    m_session.AccountToSelect = AccountFromAnswer(Answer);
    if (CheckAnswer(m_session, Reduced, Answer, IsLinkFailure(Outcome)))
        m_session.Dialogs().ShowInfo(Answer);
    m_form.Pages().RefreshFormsSoon();
}

void AnswerDispatcher::LoadJournal(const std::string &Answer, LinkOutcome Outcome)
{
    m_session.ShowStatus("Идет загрузка журнала операций......"_w, 1);
    emit JournalArrived(Answer, Outcome);
}

// Letter O, or D with "удалено": the journal, when it is the active page,
// is asked for again with the same letter and context.
void AnswerDispatcher::ReloadJournal(const AnswerTarget &Target)
{
    if (!m_form.Pages().JournalPageActive())
        return;
    const LinkReply reply = m_requests.ReloadJournal(Target.Letter, Target.Context);
    ProcessServerAnswer(reply, 'J', "J", nullptr);
}

void AnswerDispatcher::ShowUsers(const std::string &Answer)
{
    bool isError = false;
    std::vector<std::string> names = ParseUsersList(Answer, isError);
    if (isError)
        names = {m_session.UserName};
    // The list says what the journal shows: no filter yet shows everyone.
    if (m_session.OperatorFilter.empty())
        m_session.OperatorFilter = "ALL";
    emit UsersListArrived(names,
                          UserMarksOfFilter(m_session.OperatorFilter, names, m_session.UserName));
}

void AnswerDispatcher::RunFollowUps(const std::vector<FormFollowUp> &FollowUps)
{
    if (m_followUpDepth == 0)
        m_followUpsSent = 0;
    // The user waits for the follow-ups of a form, nested ones included, as
    // for one request: the wait window shows once they take long enough, and
    // its "Стоп" ends the rest.
    const WaitSeries series(m_link);
    int sentHere = 0;
    for (const FormFollowUp &f : FollowUps) {
        if (f.kind == FormFollowUp::ClosePage) {
            if (QWidget *page = m_form.Pages().FindPageByCaption(f.Text))
                m_form.Pages().CloseFormPage(page);
            continue;
        }
        if (m_followUpDepth >= kMaxFollowUpDepth) {
            DebugLog("N:AUTO: too deep, not sent: " + f.Text);
            continue;
        }
        if (f.Letter != 'A' && f.Letter != 'O' && f.Letter != 'R')
            continue;
        if (sentHere >= kMaxFollowUpsPerAnswer || m_followUpsSent >= kMaxFollowUpsInAll) {
            DebugLog("N:AUTO: too many, not sent: " + f.Text);
            continue;
        }
        if (!m_link.KeepWaitSeries())
            break; // the user stopped the wait
        ++sentHere;
        ++m_followUpsSent;
        ++m_followUpDepth;
        const LinkReply reply = m_requests.FollowUp(f);
        // The answer of an O request is not shown; a failure of the link is.
        if (f.Letter != 'O' || reply.LinkFailed())
            ProcessServerAnswer(reply, f.Letter, PageRequester::FollowUpContext(f.Letter), nullptr);
        --m_followUpDepth;
        // With the link down the rest would only wait and fail the same way.
        if (reply.LinkFailed())
            break;
    }
}

void AnswerDispatcher::RefreshJournalPage(QWidget *Page)
{
    const LinkReply reply = m_requests.RefreshJournal();
    ProcessServerAnswer(reply, 'J', "J", nullptr);
    // A failed link leaves the journal as it was: not current.
    m_form.Pages().SetPageImage(Page, reply.LinkFailed() ? kPageImageStale : kPageImageCurrent);
    m_form.update();
}

void AnswerDispatcher::RefreshFormSheet(QObject *Sender, QWidget *Page)
{
    if (!Page)
        return;
    if (m_form.Pages().IsJournalPage(Page)) {
        RefreshJournalPage(Page);
        return;
    }
    auto *sheet = qobject_cast<TMyTabSheet *>(Page);
    if (!sheet)
        return;
    sheet->SetCloseTime(PageCloseTime(m_session));
    if (sheet->PageStamp() == m_session.DataStamp) {
        sheet->SetImageIndex(kPageImageCurrent);
        m_form.update();
        return;
    }
    QWidget *questions = FindChildByName(sheet, "QuestionsPanel");
    const bool shown = questions && !questions->isHidden();
    std::optional<std::string> answers;
    if (shown && !(answers = m_questions->BuildQuestionAnswers(sheet))) {
        sheet->SetImageIndex(kPageImageStale); // stale until its answers can travel
        return;
    }
    sheet->SetImageIndex(kPageImageMarked);
    sheet->update();
    m_questions->BuildModeKey(sheet);
    const PageRequest r = PageRefreshRequest(sheet->Request(), shown, answers.value_or(""));
    const LinkReply reply = m_requests.RefreshPage(r);
    Process(reply.Prefix + r.Request, reply.Answer, reply.Received, r.Letter, "TabSheet", nullptr,
            reply.Outcome);
}

} // namespace qdm
