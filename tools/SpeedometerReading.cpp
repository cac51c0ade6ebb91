/*
 * Turns one echo result, or the connection settings, into the text and needle position the
 * speedometer shows.
 */
#include "tools/SpeedometerReading.h"

#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"

namespace qdm {

SpeedometerReading ReadingOfEcho(const IcmpEchoResult &Echo, const std::string &Host,
                                 const std::string &Previous)
{
    SpeedometerReading r;
    switch (Echo.kind) {
    case IcmpEchoResult::Reply:
        r.Status = "Round trip time: " + std::to_string(Echo.RoundTripMs) + " ms";
        // A 30 ms reply gives a needle of 70 and 150 ms gives 0. A negative time is taken as 0,
        // giving 100.
        r.Needle = Echo.RoundTripMs < 100 ? 100 - std::max(0, Echo.RoundTripMs) : 0;
        break;
    case IcmpEchoResult::NoReply:
        // The choice depends on the status shown before, so two timeouts in a row give different
        // texts.
        r.Status = Previous == "Timeout" ? "TIMEOUT" : "Timeout";
        break;
    case IcmpEchoResult::SocketError:
        // Echo.Message passes through Utf8ToWin before it is joined to the _w text.
        r.Status = "Ping невозможен: "_w + Utf8ToWin(Echo.Message);
        break;
    case IcmpEchoResult::OtherFailure:
        r.Status = "Узел не найден: "_w + Host;
        break;
    }
    return r;
}

std::string SpeedometerHost(const Session &S, std::string &Why)
{
    Why.clear();
    if (!S.TcpMode) {
        Why = "Связь через каталог обмена: узла для ping нет"_w;
        return {};
    }
    // Surrounding blanks are trimmed, so a host made only of blanks counts as not set.
    const std::string host = TrimCopy(S.IdTCPClient1.Host);
    if (host.empty())
        Why = "Адрес сервера не задан"_w;
    return host;
}

} // namespace qdm
