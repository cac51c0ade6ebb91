// The program's home: the directory of "qdm.ini", the per-user settings
// files, the log "qdm.log.txt" and the cache directory "qdmcache".
//
// `ExeDir` is the program's own directory with a trailing "/". The
// environment variable QDM_HOME, when set and not empty, points it elsewhere
// (tests use a temporary home). `ExeDir` holds the directory as the file
// system spells it; it is '' until `InitExeDir` runs.
#pragma once

#include "core/UserMessage.h"

#include <string>

namespace qdm {

extern std::string ExeDir;

// Sets `ExeDir`: QDM_HOME when set, else the directory of the running
// executable, else the directory of Argv0, else the current directory.
void InitExeDir(const std::string &Argv0 = {});

// None when `ExeDir` exists and a file can be created in it; otherwise the
// warning that settings cannot be saved, and why.
MaybeMessage ExeDirWarning();

// Paths under `ExeDir`.
std::string QdmIniPath();   // "qdm.ini"
std::string QdmLogPath();   // "qdm.log.txt"
std::string CacheDirPath(); // "qdmcache/"

} // namespace qdm
