// The report cache file `ReportCacheFile()` (qdmcache/qdreport.qdh): the
// packed answer of the last report-like request, read back by the export.
#pragma once

#include <string>

namespace qdm {

// `ExeDir` + "qdmcache/qdreport.qdh".
std::string ReportCacheFile();

// The command letters whose answers are cached: R, G, J, F, L over the TCP
// bridge; R, J, F, L over the exchange directory.
bool IsReportLetter(char Kind, bool Tcp);

// Replaces the cache file's bytes by Packed (written over the earlier file,
// never through a link). A failure is ignored, but the file is then
// removed: it no longer belongs to the last report. A file cut short (the
// program ended during the write) fails the export's integrity check; it
// never passes for a report.
void StoreReportCache(const std::string &Packed);

// Removes the cache file (after a failed report-like exchange, so that an
// export cannot show the report of another request). A missing file is fine.
void RemoveReportCache();

} // namespace qdm
