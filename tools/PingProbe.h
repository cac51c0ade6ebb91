// Echoes measured off the caller's thread: Measure starts one on the
// probe's own worker thread and returns at once; Measured brings the result
// back to the thread the probe lives on. One echo at a time.
#pragma once

#include "platform/IcmpEcho.h"

#include <QObject>
#include <QThread>
#include <atomic>
#include <string>

namespace qdm {

class PingProbe : public QObject {
    Q_OBJECT
public:
    explicit PingProbe(QObject *parent = nullptr);
    // Calls off an echo in progress and waits for the worker (about 50 ms).
    ~PingProbe() override;

    // False (and nothing starts) while an echo is under way.
    bool Measure(const std::string &Host, const IcmpEchoOptions &Options);
    bool Busy() const { return m_busy; }

signals:
    void Measured(const qdm::IcmpEchoResult &Result);

private:
    QThread m_thread;
    QObject *m_worker;
    std::atomic<bool> m_cancel{false};
    bool m_busy = false;
};

} // namespace qdm
