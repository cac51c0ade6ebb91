// The exchange directory as the protocol spells it (upper case, "\"
// separators and a trailing "\", Windows-1251) mapped to a path of this
// file system.
#pragma once

#include <string>

namespace qdm {

// "\" and "/" both separate; each component is matched against the existing
// entries without regard to case (the protocol upper-cases the directory), the
// exact name first. Components that do not exist are kept as written. The
// result is UTF-8 with "/" separators and no trailing separator (a lone
// "/" for the root); a relative Dir stays relative to the current directory.
std::string NativeDirectoryPath(const std::string &Dir);

// True when Dir maps to an existing directory.
bool ExchangeDirExists(const std::string &Dir);

} // namespace qdm
