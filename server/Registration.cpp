/*
 * Registers a checked registration text in one write of the books and answers one key line per
 * unit. A non-empty request id first looks for a recorded answer and returns it instead of
 * registering again.
 */
#include "server/Registration.h"

#include "server/Books.h"

#include <utility>

namespace qdm::server {

std::string Register(Books &books, const std::vector<std::string> &lines, const std::string &user,
                     const std::string &requestId)
{
    // Every error is returned before the first insert, so a rejected text writes nothing.
    return books.Write([&](BooksWriter &w) {
        if (!requestId.empty())
            if (std::string done = w.RecordedAnswer(requestId); !done.empty())
                return done;
        std::vector<std::vector<Operation>> units;
        if (std::string e = ReadRegistration(w.data(), lines, user, &units); !e.empty())
            return e;
        std::string answer;
        for (auto &unit : units)
            answer += w.InsertGroup(std::move(unit)) + "\r\n";
        if (!requestId.empty())
            w.RecordAnswer(requestId, answer);
        return answer;
    });
}

} // namespace qdm::server
