// The text a request travels as: the user's definitions put in for standard
// names, every line prefixed with the login data and a header, and the
// check for requests too long for the server's line buffer.
#pragma once

#include "link/RequestLink.h"

#include <string>

namespace qdm {

class Session;

// Definitions for "T" and "R" (the session's `Aliases`), then the prefix
// Credentials + Header + "·" on the lines ("G": first line only; a line
// after an empty line and a final line break stay bare; no second "·" before
// a command that begins with one).
std::string ComposeRequestText(const Session &S, const std::string &Request, char Kind,
                               const std::string &Credentials, const std::string &Header);

// `OptionsHeader` + `ModeKey` (at most 56 characters together) + `FormArgs`:
// the header of a form page's request.
std::string FormRequestHeader(const Session &S);
// The header text of Kind in session S.
std::string RequestHeaderText(const Session &S, HeaderKind Kind);
// Every page filled until now is stale (the session's `DataStamp` := '',
// which no page's stamp equals), so the next refresh asks for each again:
// a form page's mode key was built anew. The exchanges set the stamp
// otherwise.
void ForgetDataStamp(Session &S);
// The exchange directory of Request: its own, or the session's `ExchangeDir`.
std::string RequestDir(const Session &S, const LinkRequest &Request);

// True when Text is too long for the server's line buffer: its first line
// has 255 characters or more and a second follows, or it is a single line
// longer than 255 characters.
bool RequestTooLong(const std::string &Text);
// The warning for a too-long Text (shown through `ShowError`).
std::string RequestTooLongMessage(const std::string &Text);

} // namespace qdm
