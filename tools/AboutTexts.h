// The texts of the about box: the product, the version with the versions of
// the compression library and of the bridge it expects, the rights and the
// credits.
#pragma once

#include <string>
#include <vector>

namespace qdm {

std::string AboutProductName();
// "Версия 1.99.99 G8; QDDLL:" + LibraryVersion + "версия TCP-IP моста: " + the
// bridge's name, with no further blanks.
std::string AboutVersion(const std::string &LibraryVersion);
std::string AboutRights();
// The extra line of the about box (and of the login dialog's start look):
// nothing sets it, so it stays ''.
inline const std::string AboutExtraText;
// ExtraText, then six credit lines, each followed by an empty line, then
// the language line: 15 lines.
std::vector<std::string> AboutCredits(const std::string &ExtraText);

} // namespace qdm
