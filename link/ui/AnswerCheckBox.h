// The answer check as the windows that sent a request use it: the
// server-error box shown through the session's dialogs.
#pragma once

#include <string>

namespace qdm {

class Session;

// True when Answer is a success (core/AnswerChecks.h, `AnswerFailure`);
// otherwise shows the server-error box and returns false.
bool CheckAnswer(const Session &S, const std::string &Directive, const std::string &Answer,
                 bool LinkFailed = false);

} // namespace qdm
