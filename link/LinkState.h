// The server link's own globals and fixed texts.
//
// All of them belong to the GUI thread. The login sets the bridge address
// and `TcpMode`; the link reads them for every request.
#pragma once

#include "core/LinkFailure.h"

#include <string>

namespace qdm {

// The TCP/IP bridge link is chosen; off: the exchange directory is used.
extern bool TcpMode;
// Cleared at the start of every exchange, set by the idle time-out timer.
extern bool IdleFlag;

// Where the bridge listens and, optionally, the local address to bind the
// connection to ('' lets the system choose). Set by the login.
struct TcpClientSettings {
    std::string Host; // host name or address, Windows-1251 (in practice ASCII)
    int Port = 0;
    std::string BoundIP;
};
extern TcpClientSettings IdTCPClient1;

// How long the TCP link waits for the answer frame before it asks the user
// "Нет ответа от сервера. Подождать еще?" (milliseconds). Yes waits this long
// again; No ends the exchange with the "E-00" answer.
extern int AnswerWaitMs;

// `ExeDir` + "qdmcache/qdreport.qdh": the packed answer of the last
// report-like request, read back by the export.
std::string ReportCacheFile();

// Texts the link makes up itself (Windows-1251).
std::string UnknownErrorAnswer();     // "Error#0 - Unknown error."
std::string ConnectionClosedAnswer(); // the six-line "E-00" text
std::string NoReplyAnswer();          // "E-00: Can not get a reply from server."
std::string CompressionErrorAnswer(); // "E-02 Ошибка компрессии ..."
// The library's two failure texts: DecryptFailureText and
// DecompressFailureText in core/LinkFailure.h.
std::string WaitMoreQuestion(); // "Нет ответа от сервера. Подождать еще?"

} // namespace qdm
