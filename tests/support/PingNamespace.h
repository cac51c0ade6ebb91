// A network namespace of the calling thread's own, for echoes with a real
// delay that never leave the machine: the loopback is up, and a tunnel
// device "qdmtun0" (10.77.0.1/24) leads to two hosts that this object
// plays: DelayedHost answers echoes 10 ms late, SilentHost never answers.
// Datagram echo sockets are open to every group there.
// Where the kernel has the netem queue, the delay is netem's on the
// loopback instead ("tc qdisc add dev lo root netem delay 10ms", so
// 127.0.0.1 answers about 20 ms late: both ways pass it).
//
// Threads the calling thread starts afterwards live in the namespace too;
// the destructor takes the calling thread back to its own. Needs the right
// to make namespaces and a tunnel device (root); Ready() is false without
// them and Why() says what was missing.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace qdm::test {

class PingNamespace {
public:
    PingNamespace();
    ~PingNamespace();
    PingNamespace(const PingNamespace &) = delete;
    PingNamespace &operator=(const PingNamespace &) = delete;

    bool Ready() const { return m_why.empty(); }
    const std::string &Why() const { return m_why; }
    // How the delay is made: "netem" or "tunnel".
    const std::string &DelayBy() const { return m_delayBy; }
    std::string DelayedHost() const { return m_delayBy == "netem" ? "127.0.0.1" : "10.77.0.2"; }
    static std::string SilentHost() { return "10.77.0.3"; }

private:
    bool Enter();
    bool OpenTunnel();
    void Answer();

    std::string m_why;
    std::string m_delayBy = "tunnel";
    int m_ownNamespace = -1;
    bool m_entered = false;
    int m_tun = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_responder;
};

} // namespace qdm::test
