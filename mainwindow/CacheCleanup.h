// The cache clean-up at the end of a run: the cache directory (`ExeDir` +
// "qdmcache") keeps the packed last report and exported documents only for
// the run that made them.
#pragma once

#include <string>

namespace qdm {

// Deletes every regular file directly inside Dir (a file-system path,
// UTF-8, trailing "/" optional) and returns how many were deleted.
// Subdirectories and symbolic links stay, and nothing is deleted through a
// link: when Dir itself is a symbolic link, nothing at all. Failures are
// silent (-1 when Dir cannot be opened as a directory).
int ClearCacheDirectory(const std::string &Dir);

} // namespace qdm
