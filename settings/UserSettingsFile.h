// The per-user settings file: `ExeDir` + `UserName` + ".ini", and single
// integers in it.
#pragma once

#include <string>

namespace qdm {

class Session;

// True when Name may name a file under `ExeDir`: not empty, and no "/",
// "\", ".." or control characters.
bool ValidUserFileName(const std::string &Name);
// `ExeDir` + `UserName` + ".ini" (the name converted to the file system's
// UTF-8); '' when `UserName` is not a valid file name.
std::string UserIniPath(const Session &S);

// Into the per-user file; failures (an invalid user name included) are
// ignored.
void WriteUserInteger(const Session &S, const std::string &Section, const std::string &Ident,
                      int Value);
// From the per-user file: Default when the file or key is missing or the
// value is not a number; -1 when the file cannot be read (or the user name
// cannot name a file).
int ReadUserInteger(const Session &S, const std::string &Section, const std::string &Ident,
                    int Default);

} // namespace qdm
