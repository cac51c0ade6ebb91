// Answer checks: the server-error box and the colour of a server form line.
// (The status line, the caption, the beep and sounds are messages of the
// session, core/Session.h; the general error box is `ErrorMessage`,
// core/UserMessage.h.)
//
// All texts are Windows-1251.
#pragma once

#include "core/UserMessage.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qdm {

class Session;

// True when Answer contains "E-" anywhere.
bool AnswerHasServerError(const std::string &Answer);

// The text of the server-error box: the directive with every occurrence of
// `credentials` cut out (so no password is shown), then the answer; an
// answer holding an apostrophe is cut there and the part from the apostrophe
// on (at most 255 characters) follows as the reference part.
std::string ServerErrorMessage(const std::string &Directive, const std::string &Answer,
                               const std::string &credentials);

// Nothing when Answer is a success: the exchange did not fail (LinkFailed
// off) and the answer contains no "E-". Otherwise the server-error box (with
// the session's `Credentials` removed from Directive) for the window to show
// (link/ui/AnswerCheckBox.h shows it).
[[nodiscard]] MaybeMessage AnswerFailure(const Session &S, const std::string &Directive,
                                         const std::string &Answer, bool LinkFailed = false);

// The colour (a ColorRef, 0x00BBGGRR: core/ColorRef.h converts it) of a server form line from its
// FONT tags: the last FONT tag of the line decides, a closing one included (it gives black). Empty
// when the colour value holds characters that are not hexadecimal digits; callers draw such a line
// black.
std::optional<std::uint32_t> HtmlFontColor(const std::string &Line);

} // namespace qdm
