// A CUPS scheduler of a test's own: cupsd started from a temporary
// configuration directory, listening on its own socket and a free loopback
// port (no system service involved), with one cups-pdf queue that writes
// each printed job as a PDF file into a directory of the test.
//
// cups-pdf runs only under a scheduler started as root, and reads its
// per-queue settings from /etc/cups/cups-pdf-<queue>.conf, which the server
// writes for its queue and removes again. `Start` says why when any of this
// is not possible here. The scheduler is stopped (by its process id) when
// the object goes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class QProcess;

namespace qdm::test {

// Points the CUPS client library of this process (the one Qt's printers
// use) at `server`, a socket path or host:port; empty restores the default.
void PointCupsClientsAt(const std::string &server);

class CupsServer {
public:
    CupsServer();
    ~CupsServer();
    CupsServer(const CupsServer &) = delete;
    CupsServer &operator=(const CupsServer &) = delete;

    // Starts the scheduler, adds the queue and points this process at it.
    bool Start(std::string &why);
    const std::string &Queue() const { return m_queue; }
    const std::string &Socket() const { return m_socket; }
    // Waits until the queue has no job left; false after `seconds`.
    bool WaitIdle(int seconds);
    // The PDF files written so far, in the order of their jobs.
    std::vector<std::filesystem::path> Outputs() const;
    // The documents as the clients handed them in (the PDF files Qt's
    // printers make), in the order of their jobs.
    std::vector<std::filesystem::path> Submitted() const;
    // The scheduler's log, for a failure message.
    std::string Log() const;

private:
    bool WriteConfiguration(std::string &why);
    bool WaitRunning(std::string &why);
    bool AddQueue(std::string &why);
    void Stop();

    std::filesystem::path m_dir;
    std::filesystem::path m_pdfConf;
    std::string m_queue;
    std::string m_socket;
    int m_port = 0;
    std::unique_ptr<QProcess> m_cupsd;
};

} // namespace qdm::test
