// The answer dispatcher: `ProcessServerAnswer` puts every answer of the
// server in its place, chosen by its command letter and display context
// (pages/AnswerRouting.h): a server form page (`ServerFormDisplay`), the
// command-line page or a text page (`FormPageFactory`), a pop-up answer
// window (`PopupAnswers`), a message box, or one of the later parts through
// the signals below. It also asks stale pages for their forms again
// (`RefreshFormSheet`) and sends the follow-up requests that a form asks
// for, all through its `PageRequester` (pages/PageRequester.h) over the main
// window's `RequestLink`.
//
// Re-entry: a form's "N:AUTO:" follow-ups run after its own page is filled,
// never in the middle of it, and follow-ups nest at most
// `kMaxFollowUpDepth` deep, so a form that asks for itself cannot loop. One
// answer sends at most `kMaxFollowUpsPerAnswer` of them, and one form with
// all the follow-ups of its follow-ups at most `kMaxFollowUpsInAll`, so
// forms that each ask for several others cannot multiply. A follow-up that
// fails on the link ends the rest; so does "Стоп" in the wait window, which
// shows while they run (`WaitSeries`).
// While the dispatcher runs, page changes it makes do not start page
// refreshes (`TForm1::QuietPageChanges`).
#pragma once

#include "link/RequestLink.h"
#include "mainwindow/ui/FormPageFactory.h"
#include "mainwindow/ui/FormPagePanelParts.h"
#include "mainwindow/ui/ServerFormDisplay.h"
#include "pages/PageAnswers.h"
#include "pages/PageRequester.h"
#include "pages/ServerFormText.h"

#include <QObject>
#include <string>
#include <vector>

namespace qdm {

class Session;
class TForm1;
class TMyListBox;
class TMyTabSheet;

inline constexpr int kMaxFollowUpDepth = 8;
inline constexpr int kMaxFollowUpsPerAnswer = 8;
inline constexpr int kMaxFollowUpsInAll = 32;

class AnswerDispatcher : public QObject {
    Q_OBJECT
public:
    AnswerDispatcher(Session &S, RequestLink &Link, TForm1 &Form, QObject *parent = nullptr);
    ~AnswerDispatcher() override;

    // Cmd: the command as it was sent (`LinkReply::Command`); Sender: the
    // control that asked, or none. Outcome: how the exchange ended. A link
    // failure is never taken for a server's answer: nothing shown is
    // replaced by its text; it goes to status panel 1 and an error box, and
    // the form page asked for is marked stale (image 0). A server error
    // ("E-") is framed and shown where the answer would have been.
    void ProcessServerAnswer(const std::string &Cmd, std::string Answer, char Letter,
                             const std::string &Context, QObject *Sender,
                             LinkOutcome Outcome = LinkOutcome::Answered);
    void ProcessServerAnswer(const LinkReply &Reply, char Letter, const std::string &Context,
                             QObject *Sender);
    // Sends Request through the link, then hands the reply on
    // (`LinkReply::Command`: `Credentials` + `OptionsHeader` + "·" + Request)
    // and returns it.
    LinkReply SendAndProcess(const std::string &Request, char Kind, const std::string &Context,
                             QObject *Sender, HeaderKind Header = HeaderKind::Options);

    // The later parts of a form page; not owned, nullptr restores the
    // do-nothing default.
    void SetQuestionsPanel(QuestionsPanelPart *Part);
    void SetPreviewPanel(PreviewPanelPart *Part);
    void SetReportMarkup(ReportMarkupPart *Part);
    QuestionsPanelPart &QuestionsPanel() const { return *m_questions; }
    PreviewPanelPart &PreviewPanel() const { return *m_preview; }
    ReportMarkupPart &ReportMarkup() const { return *m_markup; }

    FormPageFactory &PageFactory() { return m_factory; }
    // What answers do to the main window's `OpenPages`.
    PageAnswers &Answers() { return m_answers; }
    // The requests of the main window's windows go out here.
    PageRequester &Requests() { return m_requests; }
    Session &session() const { return m_session; }
    RequestLink &link() const { return m_link; }
    TForm1 &form() const { return m_form; }

public slots:
    // Asks the server again for a page that is not current (the journal
    // page: the journal query).
    void RefreshFormSheet(QObject *Sender, QWidget *Page);

signals:
    // Hooks of later parts (see the README, "Where later windows attach").
    // A journal answer (letter J, context "J"): `LoadJournal`. Outcome says
    // whether it is the server's journal (`Answered`), its framed error or a
    // link failure; the journal keeps its rows for the last two.
    void JournalArrived(const std::string &Answer, LinkOutcome Outcome);
    // The tree of operation kinds (letter T, context "T"): `LoadOperationTree`.
    void OperationTreeArrived(const std::string &Answer);
    // The user list of the options window: names with their marks.
    void UsersListArrived(const std::vector<std::string> &Names, const std::vector<bool> &Marked);
    // A form page's answer arrived: Head, its first 200 characters, holds
    // the questions of the page's questions panel.
    void QuestionsArrived(TMyTabSheet *Page, const std::string &Head, QObject *Sender);
    // A form list was filled: the form interaction builds its current line's function buttons
    // (`FormListActions::ListBoxClick`).
    void FormListFilled(TMyListBox *List);
    // A form page got its content: a form list (`TMyListBox`) or a text
    // page's rich edit. The list's and the rich edit's own handlers attach
    // here.
    void FormContentCreated(TMyTabSheet *Page, QWidget *Content);

private:
    friend class FormPageFactory;
    friend class ServerFormDisplay;
    // What the dispatcher's parts did, announced by the dispatcher.
    void AnnounceQuestions(TMyTabSheet *Page, const std::string &Head, QObject *Sender)
    {
        emit QuestionsArrived(Page, Head, Sender);
    }
    void AnnounceContent(TMyTabSheet *Page, QWidget *Content)
    {
        emit FormContentCreated(Page, Content);
    }
    void AnnounceListFilled(TMyListBox *List) { emit FormListFilled(List); }
    void Process(const std::string &Cmd, std::string Answer, std::string Received, char Letter,
                 const std::string &Context, QObject *Sender, LinkOutcome Outcome);
    void ShowLinkFailure(const std::string &Reduced, const std::string &Answer,
                         const AnswerTarget &Target);
    void Dispatch(const std::string &Reduced, const std::string &Answer, const AnswerTarget &Target,
                  QObject *Sender, LinkOutcome Outcome, const ArrivedAnswer &Arrived);
    void AccountCreated(const std::string &Reduced, const std::string &Answer, LinkOutcome Outcome);
    void ReloadJournal(const AnswerTarget &Target);
    void LoadJournal(const std::string &Answer, LinkOutcome Outcome);
    void ShowUsers(const std::string &Answer);
    void RunFollowUps(const std::vector<FormFollowUp> &FollowUps);
    void RefreshJournalPage(QWidget *Page);

    Session &m_session;
    RequestLink &m_link;
    TForm1 &m_form;
    PageRequester m_requests;
    PageAnswers m_answers;
    FormPageFactory m_factory;
    ServerFormDisplay m_forms;
    QuestionsPanelPart m_noQuestions;
    PreviewPanelPart m_noPreview;
    ReportMarkupPart m_noMarkup;
    QuestionsPanelPart *m_questions = &m_noQuestions;
    PreviewPanelPart *m_preview = &m_noPreview;
    ReportMarkupPart *m_markup = &m_noMarkup;
    int m_followUpDepth = 0;
    int m_followUpsSent = 0; // by the outermost form's follow-ups so far
};

} // namespace qdm
