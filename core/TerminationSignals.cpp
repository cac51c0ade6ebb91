/*
 * Turns SIGTERM, SIGHUP and SIGINT into Received through a pipe. The handler only writes each
 * signal's number as one byte to the non-blocking write end. A QSocketNotifier on the read end
 * then calls ReadSignals in the event loop, and ReadSignals emits one Received per byte. The
 * process-wide g_writeFd ties the handler to the one instance that claimed it.
 */
#include "core/TerminationSignals.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qdm {
namespace {

constexpr int kSignals[3] = {SIGTERM, SIGHUP, SIGINT};

// The pipe's write end for the handler. A signal handler can reach nothing
// but process-wide data; this is the one such value, owned by the living
// `TerminationSignals` (-1 when there is none).
std::atomic<int> g_writeFd{-1};

extern "C" void WriteSignalNumber(int number)
{
    // write may change errno under the interrupted code.
    const int savedErrno = errno;
    const int fd = g_writeFd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(number);
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    int expected = -1;
    // Only an exchange from -1 succeeds, so a second instance closes its pipe and does not listen.
    if (!g_writeFd.compare_exchange_strong(expected, fds[1])) {
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    m_readFd = fds[0];
    m_writeFd = fds[1];
    struct sigaction action = {};
    action.sa_handler = WriteSignalNumber;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &action, &m_previous[i]);
    m_installed = true;
    m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { ReadSignals(); });
}

TerminationSignals::~TerminationSignals()
{
    // g_writeFd becomes -1 before the descriptors are closed, so the handler never writes to a
    // closed one.
    RestoreActions();
    delete m_notifier;
    if (m_readFd >= 0)
        ::close(m_readFd);
    if (m_writeFd >= 0)
        ::close(m_writeFd);
}

void TerminationSignals::RestoreActions()
{
    if (!m_installed)
        return;
    for (int i = 0; i < 3; ++i)
        sigaction(kSignals[i], &m_previous[i], nullptr);
    g_writeFd.store(-1);
    m_installed = false;
}

void TerminationSignals::ReadSignals()
{
    unsigned char bytes[64];
    ssize_t n;
    // Reads until the non-blocking pipe is empty, so signals that arrive together are all emitted.
    while ((n = ::read(m_readFd, bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            emit Received(bytes[i]);
}

} // namespace qdm
