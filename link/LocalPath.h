// Finding the exchange directory on a case-sensitive file system.
//
// `ExchangeDir` holds the directory upper-cased (that text travels to the
// server, e.g. in the bridge's "ZRK" line), but the directory on disk keeps
// the case the user or administrator gave it. The link therefore never opens
// the text as it stands: `LocalDirPath` resolves it, component by component,
// to the directory that exists, comparing names without regard to case
// (Cyrillic included) when the exact spelling is not there.
#pragma once

#include <string>

namespace qdm {

// Dir: a directory as the program holds it (Windows-1251, "/" or "\"
// separators, trailing separator optional). The result is the file-system
// path (UTF-8) with a trailing "/": the existing directory when one matches
// (an exact spelling wins over a case-insensitive match; among several
// case-insensitive matches the first in name order), otherwise Dir merely
// converted, which then does not exist.
std::string LocalDirPath(const std::string &Dir);

} // namespace qdm
