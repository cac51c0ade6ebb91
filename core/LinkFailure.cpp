/*
 * Keeps the library's two failure texts and tests the start of an answer against all seven
 * link-failure prefixes.
 */
#include "core/LinkFailure.h"

#include "core/Win1251.h"

#include <array>

namespace qdm {

std::string DecryptFailureText()
{
    return "Ошибка криптования вщникла в библиотеке QDDLL.DLL"_w;
}

std::string DecompressFailureText()
{
    return "Ошибка компрессии возникла в библиотеке QDDLL.DLL"_w;
}

bool IsLinkFailure(const std::string &answer)
{
    static const std::array<std::string, 7> prefixes = {
        "Error#",
        "E-00",
        "E-02",
        "Couldn't wait for the server to close ",
        "Failure to read ",
        DecryptFailureText(),
        DecompressFailureText(),
    };
    // compare clamps its length to the answer, so an answer shorter than a prefix never matches
    // it.
    for (const auto &p : prefixes)
        if (answer.compare(0, p.size(), p) == 0)
            return true;
    return false;
}

} // namespace qdm
