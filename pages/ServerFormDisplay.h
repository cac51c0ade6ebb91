// A server form answer put on its page (letters F, G, R to a form page), as
// data: the page found or made, "Waiting for input..." on a list that shows
// nothing yet, the page brought to the front when the user asked, the
// questions panel hidden for a normal fill, the lines, commands and stamp
// (`PageAnswers::ApplyFormAnswer`) and the line that names the account to
// select. The follow-ups go to the caller's hook as their lines are read;
// what else the answer asks of others (the questions, the list's click, the
// deferred refresh, its own close, messages) comes back in the result, for
// the dispatcher to announce and run in the form's order.
//
// Texts are Windows-1251.
#pragma once

#include "core/UserMessage.h"
#include "pages/ServerFormText.h"

#include <string>
#include <vector>

namespace qdm {

class PageAnswers;
class Session;
struct ArrivedAnswer;

struct FormDisplayed {
    int Index = -1; // the page in `OpenPages`; -1 for none
    // The answer as the page reads it (the list of forms gets its Enter
    // command in front): its first 200 characters hold the questions.
    std::string Text;
    bool QuestionsOnly = false; // a "Q-" answer: lines and commands stay
    bool Conditional = false;   // only conditionally right: asked for again soon
    bool ErrorForm = false;     // the erroneous operation can be found (F20)
    bool CloseSelf = false;     // "N:AUTO:#CLOSE": the page closes itself
    // The boxes the reading met, in their order.
    UserMessages Messages;
};

class ServerFormDisplay {
public:
    ServerFormDisplay(Session &S, PageAnswers &Answers, ReportMarkupPart *&Markup);

    // Reduced: the reduced command; Answer: as shown (a server error
    // framed); ByUser: the user asked (the page comes to the front);
    // Arrived: the answer the page keeps; FollowUp: called for each
    // follow-up as its line is read (`FormReadHooks::FollowUp`).
    FormDisplayed ShowServerForm(const std::string &Reduced, const std::string &Answer, char Letter,
                                 bool ByUser, const ArrivedAnswer &Arrived,
                                 std::function<void(const FormFollowUp &)> FollowUp = {});

private:
    Session &m_session;
    PageAnswers &m_answers;
    // The dispatcher's markup part, which may be replaced while this lives.
    ReportMarkupPart *&m_markup;
};

} // namespace qdm
