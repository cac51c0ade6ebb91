// The TCP/IP bridge link: one connection per request to the "ZRK-IP Bridge"
// (the session's `IdTCPClient1` host and port), one request frame out, one
// answer frame back. Every failure becomes the answer text and its outcome;
// nothing is thrown. A part of `Link`.
#pragma once

#include "link/RequestLink.h"

#include <string>

namespace qdm {

class Link;

class TcpBridge {
public:
    explicit TcpBridge(Link &L);

    // Sends RequestText (the prefixed request, Windows-1251) for directory
    // Dir and puts the answer (Windows-1251, stamp cut off into `DataStamp`)
    // or a failure text into Answer. The packed answer of a report-like Kind
    // is stored as the report cache. Received: the answer as it came,
    // unpacked, in code page 866 with its stamp; '' after a failure.
    LinkOutcome Exchange(const std::string &RequestText, char Kind, const std::string &Dir,
                         std::string &Answer, std::string &Received);

private:
    LinkOutcome Ping(const std::string &Host, const std::string &HostPort, std::string &Answer);

    Link &m_link;
};

} // namespace qdm
