// The answer dispatcher: `ProcessServerAnswer` puts every answer of the
// server in its place, chosen by its command letter and display context
// (pages/AnswerRouting.h), and announces what it did. It applies answers to
// the models: a server form to its page (`ServerFormDisplay`), the text
// pages and the command-line page to theirs (`OpenPages`), a pop-up answer
// to `PopupAnswerList`. Answers that belong to others are announced: the
// journal, the tree of operation kinds, the user list, a write to the
// journal, the questions of a page, a filled form list, the boxes to show.
// It also asks pages that are not current for their forms again
// (`RefreshFormSheet`, `RefreshForms`) and sends the follow-up requests a
// form asks for, all through its `PageRequester` (pages/PageRequester.h)
// over the `RequestLink`. No windows: they draw the models and act on the
// announcements (mainwindow/ui/FormPages.h).
//
// Re-entry: a form's "N:AUTO:" follow-ups are sent, and their answers
// dispatched, as their lines are read, before the rest of the form; the
// form's own page is filled from its whole answer once the reading is over,
// so a follow-up that fills the same page never mixes with it. Follow-ups
// nest at most `kMaxFollowUpDepth` deep, so a form that asks for itself
// cannot loop. One
// answer sends at most `kMaxFollowUpsPerAnswer` of them, and one form with
// all the follow-ups of its follow-ups at most `kMaxFollowUpsInAll`, so
// forms that each ask for several others cannot multiply. A follow-up that
// fails on the link ends the rest; so does "Стоп" in the wait window, which
// shows while they run (`WaitSeries`). While the dispatcher runs, a page
// the user turns to is not asked for again (`RefreshChosenPage`).
#pragma once

#include "core/UserMessage.h"
#include "link/RequestLink.h"
#include "pages/FormPage.h"
#include "pages/PageAnswers.h"
#include "pages/PageRequester.h"
#include "pages/ServerFormDisplay.h"

#include <QObject>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

namespace qdm {

class OpenPages;
class PageQuestions;
class PopupAnswerList;
class Session;

inline constexpr int kMaxFollowUpDepth = 8;
inline constexpr int kMaxFollowUpsPerAnswer = 8;
inline constexpr int kMaxFollowUpsInAll = 32;

// Who asked for an answer: the user, through a control (the Part's
// Sender), or the program itself (a refresh, a follow-up, the login). An
// answer the user asked for brings its form page to the front and gives
// the page's new questions the keyboard.
enum class Asker { Program, User };

class AnswerDispatcher : public QObject {
    Q_OBJECT
public:
    AnswerDispatcher(Session &S, RequestLink &Link, OpenPages &Pages, PopupAnswerList &Popups,
                     QObject *parent = nullptr);
    ~AnswerDispatcher() override;

    // Cmd: the command as it was sent (`LinkReply::Command`). Outcome: how
    // the exchange ended. A link failure is never taken for a server's
    // answer: nothing shown is replaced by its text; it goes to status
    // panel 1 and an error box, and the form page asked for is marked stale
    // (image 0). A server error ("E-") is framed and shown where the answer
    // would have been.
    void ProcessServerAnswer(const std::string &Cmd, std::string Answer, char Letter,
                             const std::string &Context, Asker Who = Asker::Program,
                             LinkOutcome Outcome = LinkOutcome::Answered);
    void ProcessServerAnswer(const LinkReply &Reply, char Letter, const std::string &Context,
                             Asker Who = Asker::Program);
    // Sends Request through the link, then hands the reply on
    // (`LinkReply::Command`: `Credentials` + `OptionsHeader` + "·" + Request)
    // and returns it.
    LinkReply SendAndProcess(const std::string &Request, char Kind, const std::string &Context,
                             Asker Who = Asker::Program, HeaderKind Header = HeaderKind::Options);

    // `PrepareFormPage`: the page of Caption found again or made
    // (`PageAnswers::PreparePage`), announced as `FormPagePrepared`; its
    // index.
    int PrepareFormPage(const std::string &Name, const std::string &Caption, PageContent Content,
                        const std::string &Request);

    // `RefreshFormSheet`: asks the server again for page Index when it is
    // not current; `kJournalPage`: the journal, always (announced as
    // `JournalRefreshAsked`).
    void RefreshFormSheet(int Index);
    // The active page, as `RefreshFormSheet`.
    void RefreshActivePage();
    // The user turned to the active page: it is asked for again, unless the
    // dispatcher is at work (the page is one it has just shown).
    void RefreshChosenPage();
    // `RefreshForms`: the active page or every shown page asked for again
    // as the auto-refresh regime says; every page whose stamp is not the
    // current one marked stale. A closed page is never brought back: it is
    // only marked.
    void RefreshForms();
    // The deferred refresh (`BceButtonClickTimer`, 1000 ms): `RefreshForms`
    // a second from now, unless one is pending already; dropped by
    // `DropPendingRefresh` (a form's error, a soft command of Enter or Caps
    // Lock).
    void RefreshFormsSoon();
    void DropPendingRefresh();
    // True while an answer is being dispatched.
    bool Dispatching() const { return m_depth > 0; }

    // The questions of the pages (not owned); nullptr: a page's refresh
    // sends its request as it stands.
    void SetQuestions(PageQuestions *Questions) { m_questions = Questions; }
    // The report markup of the shown lines (not owned); nullptr: lines are
    // shown as they are.
    void SetReportMarkup(ReportMarkupPart *Part);

    OpenPages &Pages() const;
    PopupAnswerList &Popups() const { return m_popups; }
    // What answers do to the pages.
    PageAnswers &Answers() { return m_answers; }
    // The requests of the windows go out here.
    PageRequester &Requests() { return m_requests; }
    Session &session() const { return m_session; }

signals:
    // A journal answer (letter J, context "J"): `LoadJournal`. Outcome says
    // whether it is the server's journal (`Answered`), its framed error or a
    // link failure; the journal keeps its rows for the last two. Command:
    // the reduced command that asked for it.
    void JournalArrived(const std::string &Answer, LinkOutcome Outcome, const std::string &Command);
    // A write to the journal was answered (letter O; letter D whose answer
    // holds "удалено"): the journal is reloaded when it is the active page,
    // asked with Letter and Context. A server error to letter O (a refused
    // registration) has been shown in a box (`MessageRaised`) first.
    void JournalWritten(char Letter, const std::string &Context);
    // The journal page is to be asked for again (its refresh).
    void JournalRefreshAsked();
    // The tree of operation kinds (letter T, context "T"): `LoadOperationTree`.
    void OperationTreeArrived(const std::string &Answer);
    // The user list of the options window: names with their marks.
    void UsersListArrived(const std::vector<std::string> &Names, const std::vector<bool> &Marked);
    // A form page's answer arrived: Head, its first 200 characters, holds
    // the questions of page Index's questions panel.
    void QuestionsArrived(int Index, const std::string &Head, Asker Who);
    // Page Index's form list was filled: its current line's function
    // buttons are built (`ListBoxClick`).
    void FormListFilled(int Index);
    // Page Index was prepared for an answer of form Name (found again or
    // made): the form's buttons and the catalogue's node follow it.
    void FormPagePrepared(int Index, const std::string &Name);
    // The user asked for a form, which most likely opens a new page: its
    // list may be made while the server works.
    void NewPageAwaited();
    // A box for the user, to be shown now (the dispatcher goes on after it
    // is closed).
    void MessageRaised(const UserMessage &Message);
    // An answer was dispatched (its end of processing): the status bar and
    // the window show what it did.
    void AnswerProcessed();

private:
    void Process(const std::string &Cmd, std::string Answer, std::string Received, char Letter,
                 const std::string &Context, Asker Who, LinkOutcome Outcome);
    void ShowLinkFailure(const std::string &Reduced, const std::string &Answer,
                         const AnswerTarget &Target);
    // ServerError: Answer is a server error, framed.
    void Dispatch(const std::string &Reduced, const std::string &Answer, const AnswerTarget &Target,
                  LinkOutcome Outcome, const ArrivedAnswer &Arrived, bool ServerError);
    // False when the form closed its own page: the processing ends there.
    bool ShowServerForm(const std::string &Reduced, const std::string &Answer, char Letter,
                        Asker Who, const ArrivedAnswer &Arrived);
    void MarkPage(const FormDisplayed &Shown);
    void CloseOwnPage(int Index);
    void ShowTextPage(const std::string &Caption, const std::string &Request,
                      const std::string &Answer, const ArrivedAnswer &Arrived);
    void ShowCommandLinePage(const std::string &Reduced, const std::string &Answer,
                             const ArrivedAnswer &Arrived);
    void AccountCreated(const std::string &Reduced, const std::string &Answer, LinkOutcome Outcome);
    void LoadJournal(const std::string &Reduced, const std::string &Answer, LinkOutcome Outcome);
    void ShowUsers(const std::string &Answer);
    // The follow-ups of one form answer so far.
    struct FollowUpRun {
        std::optional<WaitSeries> Series; // from the first one sent
        int Sent = 0;
        bool Ended = false; // the user stopped the wait, or the link failed
    };
    void RunFollowUp(const FormFollowUp &F, FollowUpRun &Run);
    void RefreshPage(int Index);

    Session &m_session;
    RequestLink &m_link;
    PopupAnswerList &m_popups;
    PageRequester m_requests;
    PageAnswers m_answers;
    ReportMarkupPart m_noMarkup;
    ReportMarkupPart *m_markup = &m_noMarkup;
    ServerFormDisplay m_forms;
    PageQuestions *m_questions = nullptr;
    QTimer m_bceButtonClick{this};
    int m_depth = 0;
    int m_followUpDepth = 0;
    int m_followUpsSent = 0; // by the outermost form's follow-ups so far
};

} // namespace qdm
