// The answer dispatcher's reading of an answer (Windows-1251): its route by
// the command letter and context, the error frame and the server-error box,
// the account named in an account-created answer, the user list, and the
// reduction of a command that echoes the answer's text.
#include "FuzzSupport.h"
#include "core/AnswerChecks.h"
#include "pages/AnswerRouting.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qdm;
    if (size < 1)
        return 0;
    const std::string answer = fuzz::Bytes(data + 1, size - 1);
    const char letter = static_cast<char>(data[0]);
    const std::string context = answer.substr(0, answer.find('\n'));
    RouteAnswer(letter, context);
    if (NeedsErrorFrame(answer, context))
        FrameServerError(ReduceCommand(answer, (data[0] & 1) != 0), answer, (data[0] & 2) != 0);
    if (AnswerHasServerError(answer))
        ServerErrorMessage(context, answer, "REG\xB7\x31\xB7"); // "REG·1·"
    ReduceCommand(answer, (data[0] & 1) == 0);
    AccountFromAnswer(answer);
    bool isError = false;
    const auto users = ParseUsersList(answer, isError);
    fuzz::Require(!isError || users.empty());
    return 0;
}
