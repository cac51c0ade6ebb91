// The command console's line: what Enter sends and how its answer is shown.
// Every console request travels with kind 'E'; its answer goes to the
// dispatcher under the command's own letter.
#pragma once

#include <optional>
#include <string>

namespace qdm {

struct ConsoleRequest {
    std::string Command;     // the line, trimmed, its first character upper-cased
    std::string SendContext; // the command's first character
    char Letter = 0;         // the letter the answer is dispatched with
    // "J" for journal ("J") and delete ("D") commands, whose answer gets the
    // command and CR LF in front; "TabSheet" otherwise.
    std::string DisplayContext;
    bool CommandBeforeAnswer = false;
};

// The request of console line Line; none for an empty or blank line. A
// command beginning with "J" becomes a journal query: "J O " and the text
// from its first character (after the "J") that is neither a blank nor "O".
std::optional<ConsoleRequest> ReadConsoleLine(const std::string &Line);

// The answer as the dispatcher gets it: the command and CR LF in front when
// the request says so. A journal's own first line is its status line, never
// an operation: the command takes its place. A failed exchange or a server
// error ("E-") stays as it is, to be shown as such.
std::string ConsoleAnswer(const ConsoleRequest &Request, const std::string &Answer, bool Failed);

} // namespace qdm
