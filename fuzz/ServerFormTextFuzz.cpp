// Reading a server form answer (Windows-1251, as the link hands it over):
// the form's lines, commands and follow-ups, with and without the "N:" lines
// shown and an account to select; the form name from a command that holds
// the answer's text; the operation key of an error form.
#include "FuzzSupport.h"
#include "core/Session.h"
#include "pages/ServerFormText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qdm;
    if (size < 1)
        return 0;
    const std::string answer = fuzz::Bytes(data + 1, size - 1);
    ServerFormOptions options;
    options.ShowNLines = (data[0] & 1) != 0;
    if (data[0] & 2)
        options.AccountToSelect = "50";
    const ServerFormParse form = ParseServerForm(answer, options);
    fuzz::Require(form.SelectLine >= -1 && form.ShownCount >= 0);
    fuzz::Require(form.Lines.size() >= static_cast<std::size_t>(form.ShownCount));

    const Session S;
    FormNameAndCaption(S, answer, static_cast<char>(data[0] >> 2));
    for (std::size_t from = 0; from < answer.size() && from < 4096;) {
        const std::size_t end = answer.find("\r\n", from);
        const std::string line = answer.substr(from, end - from);
        const int slot = CommandSlot(line);
        fuzz::Require(slot >= 0 && slot <= 20);
        from = end == std::string::npos ? answer.size() : end + 2;
    }
    std::string key;
    ExtractOperationKey(answer, key);
    fuzz::Require(key.size() == 8);
    FormIsConditional(answer);
    return 0;
}
