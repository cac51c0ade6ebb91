/*
 * Composes, as plain text from the session and a page's hint, the journal query and a form page's
 * refresh request.
 */
#include "pages/PageRequests.h"

#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"

namespace qdm {

std::string JournalQuery(const Session &S, const std::string &JournalFilter)
{
    // Months 1 to 3 and days 1 to 31 give "J O MC=1,3 1,31 ", followed by OperatorFilter and then
    // JournalFilter with no separator between them.
    return "J O MC=" + std::to_string(S.PeriodFromMonth) + "," + std::to_string(S.PeriodToMonth) +
           " " + std::to_string(S.PeriodFromDay) + "," + std::to_string(S.PeriodToDay) + " " +
           S.OperatorFilter + JournalFilter;
}

PageRequest PageRefreshRequest(const std::string &Hint, bool QuestionsShown,
                               const std::string &QuestionAnswers)
{
    PageRequest r;
    r.Request = QuestionsShown ? QuestionAnswers : Hint;
    if (r.Request.find("·G "_w) != std::string::npos) {
        // The suffix goes before the first CRLF, so the later lines of a multi-line request stay
        // as they were. A one-line request gets it at its end.
        const std::size_t e = r.Request.find("\r\n");
        if (e != std::string::npos)
            r.Request = r.Request.substr(0, e) + " ·"_w + "\r\n" + r.Request.substr(e + 2);
        else
            r.Request += " ·"_w;
    }
    if (!Hint.empty()) {
        const std::size_t dot = Hint.find('\xB7');
        // The letter is the byte after the first '\xB7', or '_' when that byte ends the Hint. An
        // empty Hint keeps the default '_'.
        r.Letter = dot == std::string::npos ? Hint[0] : dot + 1 < Hint.size() ? Hint[dot + 1] : '_';
    }
    // The context uses the trimmed Hint, while the letter reads the untrimmed one.
    r.Context = "_" + TrimCopy(Hint);
    return r;
}

} // namespace qdm
