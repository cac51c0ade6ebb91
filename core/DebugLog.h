// The debug log "qdm.log.txt" in the program's home (`QdmLogPath`).
#pragma once

#include <string>

namespace qdm {

// Appends "time : Message" CR LF to the log. False when the line could not
// be written.
bool DebugLog(const std::string &Message);

} // namespace qdm
