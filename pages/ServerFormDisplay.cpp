/*
 * Puts a server form answer on its page and returns what the dispatcher still has to do. It
 * prepares the page through PageAnswers, shows a placeholder on an empty list and brings the page
 * forward when the user asked. It then lets ApplyFormAnswer read and apply the answer, with
 * progress and follow-up hooks, and copies the reading's outcome into FormDisplayed. The markup is
 * held as a reference to the dispatcher's pointer, so each call uses whichever part is current
 * then.
 */
#include "pages/ServerFormDisplay.h"

#include "core/DebugLog.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "pages/OpenPages.h"
#include "pages/PageAnswers.h"

namespace qdm {
namespace {

constexpr std::size_t kQuestionsHead = 200;

} // namespace

ServerFormDisplay::ServerFormDisplay(Session &S, PageAnswers &Answers, ReportMarkupPart *&Markup)
    : m_session(S), m_answers(Answers), m_markup(Markup)
{
}

FormDisplayed ServerFormDisplay::ShowServerForm(const std::string &Reduced,
                                                const std::string &Answer, char Letter, bool ByUser,
                                                const ArrivedAnswer &Arrived,
                                                std::function<void(const FormFollowUp &)> FollowUp)
{
    Session &S = m_session;
    OpenPages &pages = m_answers.Pages();
    const FormIdentity id = FormNameAndCaption(S, Reduced, Letter);
    FormDisplayed r;
    r.Index = m_answers.PreparePage(id.Name, id.Caption, PageContent::List, Reduced);
    if (pages.At(r.Index).Content != PageContent::List)
        return {}; // a text page of that caption: no list to fill
    if (pages.At(r.Index).Lines.empty()) {
        const std::string waiting = "Waiting for input...";
        // Sized as a fill sizes its lines: the text is not measured.
        pages.ShowLines(r.Index, {{waiting, 0}}, waiting.size());
    }
    if (ByUser)
        pages.SetCurrent(r.Index);
    // The text is built the same way ApplyFormAnswer builds it, because that call is given the
    // unprefixed Answer.
    r.Text = id.PrependEnterCommand ? "N:ENTER:R #1\r\n" + Answer : Answer;
    r.QuestionsOnly = r.Text.compare(0, 2, "Q-") == 0;
    // Only a full fill hides the questions panel. A "Q-" answer leaves the panel and the lines as
    // they are.
    if (!r.QuestionsOnly) {
        pages.SetQuestionsShown(r.Index, false);
        DebugLog("Items.Clear");
        DebugLog("N:=1");
    }
    FormReadHooks read;
    read.Progress = [&S](int percent, bool overflow) {
        // Progress goes to the status line, and overflow chooses the other prefix.
        S.ShowStatus((overflow ? "Обработано_"_w : "Processed   ") + std::to_string(percent) + "%",
                     1);
    };
    read.FollowUp = std::move(FollowUp);
    const FormAnswerApplied applied =
        m_answers.ApplyFormAnswer(Reduced, Answer, Letter, Arrived, *m_markup, std::move(read));
    // Text is cut only after the answer is applied, so the reading sees the whole text.
    // FormDisplayed keeps at most 200 characters.
    r.Text.resize(std::min(r.Text.size(), kQuestionsHead));
    // A questions answer returns with Conditional, ErrorForm, CloseSelf and Messages left at their
    // defaults.
    if (applied.Questions)
        return r;
    const ServerFormParse &parsed = applied.Parsed;
    // When the reading found the account, the given line is selected and the pending account
    // selection is cleared.
    if (parsed.AccountFound) {
        if (parsed.SelectLine >= 0)
            pages.SetSelectedLine(r.Index, parsed.SelectLine);
        pages.SelectAccountWhenFilled({});
    }
    r.Conditional = applied.Conditional;
    r.ErrorForm = parsed.ErrorForm;
    r.CloseSelf = parsed.CloseSelf;
    r.Messages = parsed.Messages;
    return r;
}

} // namespace qdm
