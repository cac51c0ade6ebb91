/*
 * Wraps the core answer check for windows: any failure message is shown through the session's
 * dialogs before false is returned.
 */
#include "link/ui/AnswerCheckBox.h"

#include "core/AnswerChecks.h"
#include "core/Session.h"

namespace qdm {

bool CheckAnswer(const Session &S, const std::string &Directive, const std::string &Answer,
                 bool LinkFailed)
{
    const MaybeMessage failure = AnswerFailure(S, Directive, Answer, LinkFailed);
    if (failure)
        S.Dialogs().Show(*failure);
    return !failure;
}

} // namespace qdm
