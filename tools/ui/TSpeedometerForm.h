// The ping speedometer ("Спидометр"): while it is shown, the server's host
// is pinged again and again, 100 ms after the previous echo ended, and the
// round-trip time is shown on a needle gauge. The echo waits on a worker
// thread, so the window and the program stay responsive while the host is
// silent; the last result stays shown until the echo ends.
#pragma once

#include "tools/PingProbe.h"

#include <QTimer>
#include <QWidget>
#include <string>

class QLabel;
class QStatusBar;

namespace qdm {

class NeedleGauge;
class Session;

class TSpeedometerForm : public QWidget {
    Q_OBJECT
public:
    explicit TSpeedometerForm(Session &S, QWidget *parent = nullptr);

    // The longest wait for one reply (5000 ms).
    void SetEchoTimeoutMs(int Ms) { m_echoTimeoutMs = Ms; }
    // One measurement: stops the timer, starts the echo; the timer starts
    // again once its result is shown.
    void SpeedoMeterTimerTimer();

    NeedleGauge *Speedometer() const { return m_gauge; }
    QLabel *Panel1() const { return m_panel1; }
    QLabel *StatusText() const { return m_status; }
    QTimer &SpeedoMeterTimer() { return m_timer; }
    bool Measuring() const { return m_probe.Busy(); }

protected:
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void EchoMeasured(const IcmpEchoResult &Result);
    void Show(const std::string &Status, int Needle);

    Session &m_session;
    QLabel *m_panel1;
    NeedleGauge *m_gauge;
    QStatusBar *m_statusBar;
    QLabel *m_status;
    QTimer m_timer;
    PingProbe m_probe;
    int m_echoTimeoutMs = 5000;
    std::string m_host;
    // The status of the last echo's result ("Timeout" and "TIMEOUT" take
    // turns by it).
    std::string m_lastResult;
    // Bumped when the window hides: an echo started before is not shown.
    unsigned m_generation = 0;
    unsigned m_echoGeneration = 0;
};

} // namespace qdm
