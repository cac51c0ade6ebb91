/*
 * Checks how one ICMP echo result, the pinged host and the status shown before become the
 * speedometer's status line and needle, and which host the speedometer pings for a session.
 */
#include "tools/SpeedometerReading.h"

#include "core/Session.h"
#include "core/Win1251.h"

#include <gtest/gtest.h>

using namespace qdm;

TEST(SpeedometerReading, EveryEchoGivesItsStatusAndNeedle)
{
    // Builds a successful echo with the given round trip. The needle cases show it reads 100 minus
    // the milliseconds, floored at 0: 20 ms gives 80, 99 gives 1, and 100 or 150 give 0.
    const auto reply = [](int ms) {
        IcmpEchoResult r;
        r.kind = IcmpEchoResult::Reply;
        r.RoundTripMs = ms;
        return r;
    };
    IcmpEchoResult silent;
    silent.kind = IcmpEchoResult::NoReply;
    // A socket failure shows its own message after a fixed prefix, with the needle at 0.
    IcmpEchoResult noSocket;
    noSocket.kind = IcmpEchoResult::SocketError;
    noSocket.Message = "Operation not permitted";
    IcmpEchoResult unknown; // the host name cannot be resolved
    // Each case carries the status shown before, because a timeout's text depends on it. A
    // previous "Timeout" becomes "TIMEOUT" and any other text becomes "Timeout", so repeated
    // silences alternate between the two.
    struct Case {
        IcmpEchoResult echo;
        std::string previous, status;
        int needle;
    } cases[] = {
        {reply(20), "", "Round trip time: 20 ms", 80},
        {reply(0), "Timeout", "Round trip time: 0 ms", 100},
        {reply(99), "", "Round trip time: 99 ms", 1},
        {reply(100), "", "Round trip time: 100 ms", 0},
        {reply(150), "", "Round trip time: 150 ms", 0},
        {silent, "Round trip time: 20 ms", "Timeout", 0},
        {silent, "Timeout", "TIMEOUT", 0},
        {silent, "TIMEOUT", "Timeout", 0},
        {noSocket, "Round trip time: 20 ms", "Ping невозможен: Operation not permitted"_w, 0},
        {unknown, "Round trip time: 20 ms", "Узел не найден: srv"_w, 0},
    };
    for (const Case &c : cases) {
        const SpeedometerReading r = ReadingOfEcho(c.echo, "srv", c.previous);
        EXPECT_EQ(r.Status, c.status) << c.status;
        EXPECT_EQ(r.Needle, c.needle) << c.status;
    }
}

// There is a ping host only in TCP mode. Otherwise the result is empty and why names the link
// through the exchange directory.
TEST(SpeedometerReading, TheHostIsTheBridgesServer)
{
    Session S;
    std::string why;
    S.IdTCPClient1.Host = "srv";
    EXPECT_EQ(SpeedometerHost(S, why), "");
    EXPECT_EQ(why, "Связь через каталог обмена: узла для ping нет"_w);
    // With TcpMode on and a host set, that host comes back and why is emptied, so the reason from
    // the call before does not linger.
    S.TcpMode = true;
    EXPECT_EQ(SpeedometerHost(S, why), "srv");
    EXPECT_EQ(why, "");
    // A host of blanks only counts as not set.
    S.IdTCPClient1.Host = "  ";
    EXPECT_EQ(SpeedometerHost(S, why), "");
    EXPECT_EQ(why, "Адрес сервера не задан"_w);
}
