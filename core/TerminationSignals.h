// The ends of a run that come as signals (SIGTERM when the session or the
// system ends, SIGHUP when the terminal goes, SIGINT for Ctrl+C) turned into
// a Qt signal, so the program ends its run as after its window's close.
//
// While a `TerminationSignals` lives, a handler writes the number of each
// such signal into a pipe that the event loop reads. Nothing is blocked:
// programs the client starts (a sound player, a program named by the
// server) begin with the default actions and an empty signal mask, as
// programs expect.
#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace qdm {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // At most one lives at a time; a second one does not listen.
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // False when the signals cannot be caught; they keep their default
    // action then.
    bool Listening() const { return m_readFd >= 0; }

signals:
    // One of the signals arrived; Number is its number.
    void Received(int Number);

private:
    void ReadSignals();
    void RestoreActions();

    int m_readFd = -1;
    int m_writeFd = -1;
    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_previous[3] = {};
    bool m_installed = false;
};

} // namespace qdm
