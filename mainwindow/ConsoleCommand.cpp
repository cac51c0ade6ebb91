/*
 * Turns a console line into a request and reshapes the server's answer for the dispatcher;
 * `CommandBeforeAnswer`, set for J and D, picks the shape.
 */
#include "mainwindow/ConsoleCommand.h"

#include "core/TextHelpers.h"

namespace qdm {

std::optional<ConsoleRequest> ReadConsoleLine(const std::string &Line)
{
    std::string c = TrimCopy(Line);
    if (c.empty())
        return std::nullopt;
    c[0] = UpperCaseWinChar(c[0]);
    if (c[0] == 'J') {
        // Skips blanks and capital O after the J: "JO12" and "J  O 12" both become "J O 12", while
        // a bare "J" stays unchanged.
        const std::size_t from = c.find_first_not_of(" O", 1);
        if (from != std::string::npos)
            c = "J O " + c.substr(from);
    }
    ConsoleRequest r;
    r.Command = c;
    r.SendContext = c.substr(0, 1);
    r.Letter = c[0];
    r.CommandBeforeAnswer = c[0] == 'J' || c[0] == 'D';
    r.DisplayContext = r.CommandBeforeAnswer ? "J" : "TabSheet";
    return r;
}

std::string ConsoleAnswer(const ConsoleRequest &Request, const std::string &Answer, bool Failed)
{
    if (!Request.CommandBeforeAnswer)
        return Answer;
    if (Request.Letter != 'J')
        return Request.Command + "\r\n" + Answer;
    if (Failed || Answer.compare(0, 2, "E-") == 0)
        return Answer;
    const std::size_t lineEnd = Answer.find("\r\n");
    // Answer "status\r\nrow1" becomes the command, CR LF, then "row1"; an answer without CR LF
    // leaves only the command and CR LF.
    return Request.Command + "\r\n" +
           (lineEnd == std::string::npos ? std::string() : Answer.substr(lineEnd + 2));
}

} // namespace qdm
