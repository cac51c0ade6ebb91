#include "mainwindow/ui/AnswerDispatcher.h"

#include "core/AnswerChecks.h"
#include "core/DebugLog.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerRouting.h"
#include "pages/PageRequests.h"
#include "widgets/ControlSearch.h"
#include "widgets/ControlTag.h"
#include "widgets/FormPages.h"
#include "widgets/TMyTabSheet.h"
#include "widgets/TPageControl.h"

#include <QDateTime>
#include <QTableView>
#include <algorithm>
#include <optional>

namespace qdm {

std::optional<std::string> QuestionsPanelPart::BuildQuestionAnswers(TMyTabSheet *Page)
{
    return HintOf(Page);
}

AnswerDispatcher::AnswerDispatcher(Session &S, RequestLink &Link, TForm1 &Form, QObject *parent)
    : QObject(parent), m_session(S), m_link(Link), m_form(Form), m_answers(S, Form.PageModel()),
      m_factory(*this), m_popups(Form), m_forms(*this)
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
    const LinkReply reply = m_link.SendRequest({Request, Kind, Context, Header, {}});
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
    m_session.ShowStatus("Обработка ответа сервера..."_w, 1);
    const std::string reduced = ReduceCommand(Cmd, Sender != nullptr);
    if (IsLinkFailure(Outcome)) {
        ShowLinkFailure(reduced, Answer, Letter, Context);
    } else if (Answer.size() < 2) {
        m_session.Dialogs().ShowErrorBox("Ошибка!\r\nОтвет сервера пуст!"_w);
    } else {
        const ArrivedAnswer arrived{Answer, std::move(Received), CommandHeader(Cmd)};
        if (NeedsErrorFrame(Answer, Context))
            Answer = FrameServerError(reduced, Answer, m_session.LoggedIn);
        if (RouteAnswer(Letter, Context) != AnswerRoute::FormPage)
            Dispatch(reduced, Answer, Letter, Context, Sender, Outcome, arrived);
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
                                       char Letter, const std::string &Context)
{
    m_session.ShowStatus(Answer.substr(0, Answer.find("\r\n")), 1);
    if (RouteAnswer(Letter, Context) == AnswerRoute::FormPage) {
        const FormIdentity id = FormNameAndCaption(m_session, Reduced, Letter);
        // Found without touching the pin button: the page need not be active.
        auto *page =
            qobject_cast<TMyTabSheet *>(FindPageByCaption(m_form.PageControl1(), id.Caption));
        if (page && m_form.PageControl1()->indexOf(page) > 0) {
            page->SetPageStamp("0");
            page->SetImageIndex(kPageImageStale);
        }
    }
    m_session.Dialogs().ShowError(Answer);
}

void AnswerDispatcher::Dispatch(const std::string &Reduced, const std::string &Answer, char Letter,
                                const std::string &Context, QObject *Sender, LinkOutcome Outcome,
                                const ArrivedAnswer &Arrived)
{
    switch (RouteAnswer(Letter, Context)) {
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
        ReloadJournal(Letter, Context);
        break;
    case AnswerRoute::DeleteAnswer:
        if (Answer.find("удалено"_w) != std::string::npos)
            ReloadJournal(Letter, Context);
        else
            m_session.Dialogs().ShowErrorBox("Ошибка!\r\n"_w + Answer);
        break;
    case AnswerRoute::JournalGrid:
        LoadJournal(Answer, Outcome);
        break;
    case AnswerRoute::JournalTextPage:
        // The journal page is no text page: such an answer is shown in a
        // pop-up window under the journal's caption.
        m_popups.ShowPopupAnswer(JournalPageCaption(), Answer);
        break;
    case AnswerRoute::BuiltInFormsPage:
        m_factory.ShowTextPage(Sender, BuiltInFormsPageCaption(), "N", Answer, false, Arrived);
        break;
    case AnswerRoute::PopupWindow:
        m_popups.ShowPopupAnswer(Context, Answer);
        break;
    case AnswerRoute::OperationTree:
        m_session.ShowStatus("Идет загрузка дерева операций..."_w, 0);
        emit OperationTreeAnswer(Answer);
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
    m_form.EnableBceButtonClickTimer();
}

void AnswerDispatcher::LoadJournal(const std::string &Answer, LinkOutcome Outcome)
{
    m_session.ShowStatus("Идет загрузка журнала операций......"_w, 1);
    emit JournalAnswer(Answer, Outcome);
    const QAbstractItemModel *rows = m_form.StringGrid1()->model();
    m_session.ShowStatus("Кол-во операций: "_w + std::to_string(rows ? rows->rowCount() : 0), 1);
}

// Letter O, or D with "удалено": the journal, when it is the active page,
// is asked for again with the same letter and context.
void AnswerDispatcher::ReloadJournal(char Letter, const std::string &Context)
{
    if (!m_form.Pages().JournalPageActive())
        return;
    const LinkReply reply = m_link.SendRequest({JournalQuery(m_session), Letter, Context, {}, {}});
    ProcessServerAnswer(reply, 'J', "J", nullptr);
}

void AnswerDispatcher::ShowUsers(const std::string &Answer)
{
    bool isError = false;
    std::vector<std::string> names = ParseUsersList(Answer, isError);
    if (isError)
        names = {m_session.UserName};
    std::vector<bool> marked;
    for (const std::string &n : names)
        marked.push_back(n == m_session.UserName);
    emit UsersList(names, marked);
}

void AnswerDispatcher::RunFollowUps(const std::vector<FormFollowUp> &FollowUps)
{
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
        ++m_followUpDepth;
        LinkReply reply;
        if (f.Letter == 'A') {
            reply = SendAndProcess(f.Text, 'A', "AUTO", nullptr);
        } else if (f.Letter == 'O') {
            // Its answer is not shown; a failure of the link is.
            reply = m_link.SendRequest({f.Text, 'O', "J", {}, {}});
            if (reply.LinkFailed())
                ProcessServerAnswer(reply, 'O', "J", nullptr);
        } else if (f.Letter == 'R') {
            reply = SendAndProcess(f.Text, 'R', "TabSheet", nullptr);
        }
        --m_followUpDepth;
        // With the link down the rest would only wait and fail the same way.
        if (reply.LinkFailed())
            break;
    }
}

void AnswerDispatcher::RefreshJournalPage(QWidget *Page)
{
    const std::string query = JournalQuery(m_session);
    const LinkReply reply = m_link.SendRequest({query, query[0], query.substr(0, 1), {}, {}});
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
    sheet->SetCloseTime(QDateTime::currentDateTime().addSecs(60LL * m_factory.AutoCloseMinutes()));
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
    const PageRequest r = PageRefreshRequest(HintOf(sheet), shown, answers.value_or(""));
    const LinkReply reply =
        m_link.SendRequest({r.Request, r.Letter, r.Context, HeaderKind::Form, {}});
    Process(reply.Prefix + r.Request, reply.Answer, reply.Received, r.Letter, "TabSheet", nullptr,
            reply.Outcome);
}

} // namespace qdm
