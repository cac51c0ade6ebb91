/*
 * Parses two login answers: the definition text goes into the session's alias table along with its
 * start commands, and the forms list goes into the forms registry.
 */
#include "link/LoginAnswers.h"

#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"

namespace qdm {

namespace {

const std::string CRLF = "\r\n";

// `Fetch` returning the head.
std::string FetchHead(std::string &S, const std::string &Delim)
{
    std::string head;
    Fetch(S, Delim, head);
    return head;
}

} // namespace

std::string SectionBreak()
{
    // Ends in CRLF, so cutting a combined answer at this text also drops the line break before the
    // next section.
    return "E-04: непpавильная команда\r\n"_w;
}

std::vector<std::string> ReadDefinitionLines(Session &S, std::string rest)
{
    std::vector<std::string> startCommands;
    constexpr std::size_t MaxStartCommands = 100;
    int count = 0;
    // Stops once AliasRows definitions are stored; later lines, start commands included, are not
    // read.
    while (!rest.empty() && count < AliasRows) {
        rest = TrimCopy(rest);
        if (rest.compare(0, 2, "N:") == 0) {
            // Drops "N:" and trims both sides, so "N: R X " gives "R X". The same round then reads
            // a definition from the following line.
            const std::string command = TrimCopy(TrimCopy(FetchHead(rest, CRLF)).substr(2));
            // An empty "N:" line names no command; more than the table holds
            // are dropped.
            if (!command.empty() && startCommands.size() < MaxStartCommands)
                startCommands.push_back(command);
        }
        const std::string key = UpperCaseLatin(TrimCopy(FetchHead(rest, "=")));
        rest = TrimCopy(rest);
        const std::string value = TrimCopy(FetchHead(rest, CRLF));
        // A blank pair takes no row, so count counts only stored definitions.
        if (key.empty() && value.empty())
            continue;
        S.Aliases[static_cast<std::size_t>(count)] = {key, value};
        ++count;
    }
    return startCommands;
}

void ReadServerFormsList(Session &S, const std::string &answer, int pos)
{
    const int L = static_cast<int>(answer.size());
    while (pos <= L) {
        const std::string name = UpperCaseWin(TrimCopy(NextToken(pos, answer, " ")));
        if (name.empty())
            continue;
        std::string caption = TrimCopy(NextToken(pos, answer, CRLF));
        // "REP1 *Отчет" gives name "REP1" and caption "Отчет"; an empty caption becomes the name.
        if (caption.compare(0, 1, "*") == 0)
            caption = TrimCopy(caption.substr(1));
        if (caption.empty())
            caption = name;
        // A full table takes no more rows; the login goes on.
        if (!S.AppendFormsRegistryRow(name, caption))
            break;
    }
}

} // namespace qdm
