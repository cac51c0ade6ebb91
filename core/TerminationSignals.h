// The ends of a run that come as signals (SIGTERM when the session or the
// system ends, SIGHUP when the terminal goes, SIGINT for Ctrl+C) turned into
// a Qt signal, so the program ends its run as after its window's close.
//
// The three are blocked for the whole process and read from a signalfd:
// `BlockTerminationSignals` must run before any thread is started (first
// thing in `main`), so that no thread receives them the default way.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace qdm {

// Blocks SIGTERM, SIGHUP and SIGINT in the calling thread (and so in every
// thread started after it). False when that fails.
bool BlockTerminationSignals();
// Gives them back their default action (when they cannot be read).
void UnblockTerminationSignals();

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;
    // False when the signals cannot be read (they then keep their default
    // action only if they were never blocked).
    bool Listening() const { return m_fd >= 0; }

signals:
    // One of the signals arrived; Number is its number.
    void Received(int Number);

private:
    void ReadSignal();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace qdm
