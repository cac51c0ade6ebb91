// The TCP/IP bridge link: one connection per request to the "ZRK-IP Bridge"
// (`IdTCPClient1`'s host and port), one request frame out, one answer frame
// back. Every failure becomes the answer text; nothing is thrown.
#pragma once

#include <string>

namespace qdm {

// Sends RequestText (the prefixed request, Windows-1251) for directory Dir
// and puts the answer (Windows-1251, stamp cut off) or a failure text into
// Answer. The packed answer of a report-like Kind is stored as the report
// cache. True when the server's answer was received and unpacked.
bool TcpSendRequest(const std::string &RequestText, char Kind, const std::string &Dir,
                    std::string &Answer);

} // namespace qdm
