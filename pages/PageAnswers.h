// What an answer of the server does to the open pages, without windows: the
// dispatcher's route as a typed target, a page found or made for an answer,
// a server form read and put on its page, a text page filled, the page's
// stamp after a fill or a failure. The dispatcher (pages/AnswerDispatcher.h)
// calls it; the windows draw the pages from `OpenPages`.
//
// All texts are Windows-1251; `Received` texts are code page 866 (see
// pages/FormPage.h).
#pragma once

#include "pages/AnswerRouting.h"
#include "pages/FormPage.h"
#include "pages/ServerFormText.h"

#include <string>

namespace qdm {

class OpenPages;
class Session;

// An answer as it reached the dispatcher, kept with the page it fills.
struct ArrivedAnswer {
    std::string Answer;   // as the link handed it on (see `FormPage::Answer`)
    std::string Received; // code page 866 as received; '' when unknown
    std::string Header;   // the options header the request went with
};

// The options header of a command as sent (`Credentials` + header + "·" +
// command): the text after the password's "·" up to the next "·".
std::string CommandHeader(const std::string &Cmd);

// Where an answer goes, read once from the command letter and the display
// context that travel with the request.
struct AnswerTarget {
    AnswerRoute Route = AnswerRoute::Nothing;
    char Letter = 0;
    // The context as given: the caption of a pop-up window, or what the
    // journal reload passes on.
    std::string Context;

    static AnswerTarget Of(char Letter, const std::string &Context)
    {
        return {RouteAnswer(Letter, Context), Letter, Context};
    }
    bool IsFormPage() const { return Route == AnswerRoute::FormPage; }
};

// What a server form answer did to its page.
struct FormAnswerApplied {
    int Index = -1;           // the page in `OpenPages`
    bool Questions = false;   // a "Q-" answer: only the questions changed
    bool Conditional = false; // the form is only conditionally right
    // What was read; its lines and command table went to the page.
    ServerFormParse Parsed;
};

class PageAnswers {
public:
    PageAnswers(Session &S, OpenPages &Pages);

    OpenPages &Pages() const { return m_pages; }

    // `PrepareFormPage` without its windows: the page captioned Caption
    // (trimmed) found again and shown, its return caption the active page's
    // when it was not the active one, or made with Name (trimmed) and
    // Content; its close time renewed; a list's font loaded for Name (into
    // the session's `FormFont` too, which later readers of the form's font
    // share); its request Request. Returns its index.
    int PreparePage(const std::string &Name, const std::string &Caption, PageContent Content,
                    const std::string &Request);

    // A server form answer (letters F, G, R to a page): the form's page
    // found or opened by its caption, its request set to the reduced
    // command, its lines, commands and answer replaced (not for a "Q-"
    // answer), and its stamp set: current under `DataStamp`, or marked and
    // without stamp when the form is only conditionally right (an error
    // form never is). Answer: as shown (a server error framed); the page
    // keeps Arrived. Read: the hooks of the reading (`ServerFormOptions`).
    FormAnswerApplied ApplyFormAnswer(const std::string &Reduced, const std::string &Answer,
                                      char Letter, const ArrivedAnswer &Arrived,
                                      ReportMarkupPart &Markup, FormReadHooks Read = {});

    // The lines, commands, follow-ups and marks of a server form answer,
    // read under the session's options, with the hooks of Read.
    ServerFormParse ReadServerForm(const std::string &Reduced, const std::string &Answer,
                                   ReportMarkupPart &Markup, FormReadHooks Read = {}) const;
    // The exchange for the page of Caption failed: it is stale ("0") and
    // asked for again when the user comes back to it. Its index; -1 when
    // there is no such page.
    int MarkFailed(const std::string &Caption);
    // A text page (Text) or the command-line page (List): the lines of
    // Shown (the answer, a server error framed), and the answer it came from.
    void FillLinesPage(int Index, PageContent Content, const std::string &Shown,
                       const ArrivedAnswer &Arrived);

private:
    Session &m_session;
    OpenPages &m_pages;
};

// True when the last lines of a form (about 200 characters of its shown
// text) say it is only conditionally right.
bool ConditionalForm(const std::vector<FormPageLine> &Lines);

} // namespace qdm
