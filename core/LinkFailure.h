// Recognises the texts that the server link puts into an answer when the
// exchange itself failed (the link never raises; the failure is the answer).
#pragma once

#include <string>

namespace qdm {

// True for an answer beginning "Error#", "E-00", "E-02",
// "Couldn't wait for the server to close ", "Failure to read ", or one of the
// two texts of the compression and cipher library. Server errors ("E-04",
// "E-25", ...) are not link failures.
bool IsLinkFailure(const std::string &answer);

// The two failure texts of the compression and cipher library that the link
// puts in place of an answer it could not unpack (Windows-1251). The odd
// spelling of the first is the library's own.
std::string DecryptFailureText();    // "Ошибка криптования вщникла ..."
std::string DecompressFailureText(); // "Ошибка компрессии возникла ..."

} // namespace qdm
