// The TCP/IP bridge link: one connection per request to the "ZRK-IP Bridge"
// (the session's `IdTCPClient1` host and port), one request frame out, one
// answer frame back. Every failure becomes the answer text and its outcome;
// nothing is thrown. A part of `Link`: it waits through the link's
// `LinkWait` and shows the link's state through its `LinkStatus`; the
// hourglass and the end of the exchange it announces by its own signals,
// which the link passes on as its own.
#pragma once

#include "link/ExchangeResult.h"

#include <QObject>
#include <optional>
#include <string>

namespace qdm {

class LinkStatus;
class LinkWait;
class Session;

class TcpBridge : public QObject {
    Q_OBJECT
public:
    TcpBridge(Session &S, LinkWait &Wait, LinkStatus &Status, QObject *parent = nullptr);

    // Sends RequestText (the prefixed request, Windows-1251) for directory
    // Dir: the answer (Windows-1251, stamp cut off into `DataStamp`) or a
    // failure text. The packed answer of a report-like Kind is stored as
    // the report cache. `Received`: the answer as it came, unpacked, in code
    // page 866 with its stamp; '' after a failure.
    ExchangeResult Exchange(const std::string &RequestText, char Kind, const std::string &Dir);

signals:
    // The hourglass goes on while the bridge is connected to, and off again.
    void BusyChanged(bool On);
    // The exchange is over, whichever way: a fresh idle interval.
    void ExchangeEnded();

private:
    // The echo before the request: nothing when the host answered it, else
    // the failure.
    std::optional<ExchangeResult> Ping(const std::string &Host, const std::string &HostPort);

    Session &m_session;
    LinkWait &m_wait;
    LinkStatus &m_status;
};

} // namespace qdm
