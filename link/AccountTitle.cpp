/*
 * Finds a code's title: the first registry row from 1 whose Name equals Code gives its Caption,
 * unless that caption is the code itself. Otherwise the server is asked, with Code as the
 * fallback.
 */
#include "link/AccountTitle.h"

#include "core/Session.h"
#include "link/RequestLink.h"

namespace qdm {

std::string AccountTitle(const Session &S, RequestLink &Link, const std::string &Code)
{
    for (int i = 1; i < RegistryRows; ++i) {
        const FormRow &row = S.FormsRegistry[static_cast<std::size_t>(i)];
        if (row.Name != Code)
            continue;
        if (row.Caption != Code)
            return row.Caption;
        break;
    }
    const LinkReply reply = Link.SendRequest({"E [n2 " + Code + "]", 'E', "E", {}, {}});
    return reply.Answered() ? reply.Answer : Code;
}

} // namespace qdm
