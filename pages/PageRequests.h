// The request texts the form pages and the journal page send, composed
// without windows.
#pragma once

#include <string>

namespace qdm {

class Session;

// The journal query: "J O MC=" + first month + "," + last month + " " +
// first day + "," + last day + " " + `OperatorFilter` + JournalFilter
// (numbers in decimal without leading zeros). The journal page's refresh
// sends it with the filter in force (`OpenPages::JournalFilter`), so a
// filter stays in force until it is cleared; the reload after a write sends
// it without.
std::string JournalQuery(const Session &S, const std::string &JournalFilter);

// What a form page's refresh sends.
struct PageRequest {
    std::string Request; // the request text
    char Letter = '_';   // the command letter
    std::string Context; // "_" + the trimmed hint
};

// The refresh request of a page whose request text is Hint. Request: the
// question answers when the page's questions panel is shown, else the Hint;
// a client form's request (holding "·G ") gets " ·" after its first line.
// Letter: the character after the Hint's first "·" (the Hint's first
// character when it has none; "_" for an empty Hint).
PageRequest PageRefreshRequest(const std::string &Hint, bool QuestionsShown,
                               const std::string &QuestionAnswers);

} // namespace qdm
