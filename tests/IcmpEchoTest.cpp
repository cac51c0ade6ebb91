/*
 * IcmpEcho is tested over each route: parsing of the ping program's report, echoes to the
 * loopback, and delayed, silent and cancelled echoes in a test::PingNamespace. A route that
 * returns SocketError is treated by Opened as not open to this process and skipped with its reason
 * printed, so the tests also run where only some routes may be opened. The namespace test is
 * skipped when the namespace is not Ready.
 */
#include "platform/IcmpEcho.h"

#include "support/PingNamespace.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace qdm;

namespace {

struct Route {
    const char *name;
    IcmpRoute route;
};
const Route kRoutes[] = {{"datagram socket", IcmpRoute::Datagram},
                         {"raw socket", IcmpRoute::Raw},
                         {"ping program", IcmpRoute::PingProgram},
                         {"first that opens", IcmpRoute::Auto}};

// Only the route and the time-out are set; every other option keeps its default.
IcmpEchoOptions Options(IcmpRoute R, int TimeoutMs)
{
    IcmpEchoOptions o;
    o.Route = R;
    o.TimeoutMs = TimeoutMs;
    return o;
}

// False (and why, on the output) when the route cannot be opened here.
bool Opened(const IcmpEchoResult &E, const Route &R)
{
    if (E.kind != IcmpEchoResult::SocketError)
        return true;
    std::cout << R.name << " not open to this process: " << E.Message << "\n";
    return false;
}

} // namespace

TEST(IcmpEcho, PingReportRoundTrip)
{
    struct Case {
        const char *report;
        std::optional<int> ms;
    } cases[] = {
        {"64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.045 ms", 0},
        {"64 bytes from 10.0.0.1: icmp_seq=1 ttl=64 time=12.6 ms\n", 13},
        {"PING h (1.2.3.4) 56(84) bytes of data.\n64 bytes from 1.2.3.4: icmp_seq=1 time=150 ms",
         150},
        {"64 bytes from 1.2.3.4: icmp_seq=1 ttl=64 time<1 ms", 0},
        {"1 packets transmitted, 0 received, 100% packet loss, time 0ms", std::nullopt},
        {"time=abc ms", std::nullopt},
        {"", std::nullopt},
    };
    // The time is rounded to whole milliseconds (12.6 gives 13, 0.045 gives 0), and "time<1"
    // counts as 0. A summary line's "time 0ms", a non-numeric time and an empty report give no
    // value.
    for (const Case &c : cases)
        EXPECT_EQ(PingReportRoundTrip(c.report), c.ms) << c.report;
}

TEST(IcmpEcho, EveryRouteMeasuresTheLoopback)
{
    for (const Route &r : kRoutes) {
        const IcmpEchoResult e = IcmpEcho("127.0.0.1", Options(r.route, 2000));
        if (!Opened(e, r))
            continue;
        ASSERT_EQ(e.kind, IcmpEchoResult::Reply) << r.name;
        EXPECT_GE(e.RoundTripMs, 0) << r.name;
        EXPECT_LT(e.RoundTripMs, 1000) << r.name;
    }
    // A host that cannot be resolved is OtherFailure, not SocketError, so Opened does not mistake
    // it for a route that cannot be opened.
    EXPECT_EQ(IcmpEcho("no-such-host.invalid", 100).kind, IcmpEchoResult::OtherFailure);
    IcmpEchoOptions missing = Options(IcmpRoute::PingProgram, 100);
    missing.PingProgram = "/no/such/ping";
    const IcmpEchoResult e = IcmpEcho("127.0.0.1", missing);
    // A missing ping program is reported as SocketError with a message, the same kind Opened uses
    // to skip a route.
    EXPECT_EQ(e.kind, IcmpEchoResult::SocketError);
    EXPECT_FALSE(e.Message.empty());
}

TEST(IcmpEcho, RealDelayAndSilenceInANamespaceOfItsOwn)
{
    test::PingNamespace ns;
    if (!ns.Ready())
        GTEST_SKIP() << ns.Why();
    std::cout << "delay by " << ns.DelayBy() << "\n";
    for (const Route &r : kRoutes) {
        // The least of three echoes is the delay (a busy machine may add to
        // one echo, never take from it).
        int least = 1 << 30;
        for (int i = 0; i < 3; ++i) {
            const IcmpEchoResult e = IcmpEcho(ns.DelayedHost(), Options(r.route, 2000));
            if (!Opened(e, r))
                break;
            ASSERT_EQ(e.kind, IcmpEchoResult::Reply) << r.name;
            // Every echo to the delayed host takes at least 10 ms, and the least of the three
            // takes at most 40.
            EXPECT_GE(e.RoundTripMs, 10) << r.name;
            least = std::min(least, e.RoundTripMs);
        }
        // least is unchanged only when the first echo already found the route not open.
        if (least == 1 << 30)
            continue;
        EXPECT_LE(least, 40) << r.name;

        // A host that never answers gives NoReply with RoundTripMs -1 once the 300 ms time-out
        // passes.
        const IcmpEchoResult silent = IcmpEcho(ns.SilentHost(), Options(r.route, 300));
        EXPECT_EQ(silent.kind, IcmpEchoResult::NoReply) << r.name;
        EXPECT_EQ(silent.RoundTripMs, -1) << r.name;
    }

    // A wait that is called off ends long before its time-out.
    for (const Route &r : kRoutes) {
        std::atomic<bool> cancel{false};
        IcmpEchoOptions o = Options(r.route, 20000);
        o.Cancel = &cancel;
        // The flag is set after 100 ms, well before the 20-second time-out, so only cancellation
        // can end the wait in under 10 seconds.
        std::thread off([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            cancel = true;
        });
        const auto start = std::chrono::steady_clock::now();
        const IcmpEchoResult e = IcmpEcho(ns.SilentHost(), o);
        off.join();
        if (e.kind == IcmpEchoResult::SocketError)
            continue;
        EXPECT_EQ(e.kind, IcmpEchoResult::NoReply) << r.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << r.name;
    }
}
