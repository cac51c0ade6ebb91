#include "tools/ui/TSpeedometerForm.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "tools/SpeedometerReading.h"
#include "tools/ui/NeedleGauge.h"

#include <QFrame>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

namespace qdm {

TSpeedometerForm::TSpeedometerForm(Session &S, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_session(S)
{
    setObjectName(QStringLiteral("SpeedometerForm"));
    setWindowTitle(WinToQString("Спидометр"_w));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(217, 188);

    m_panel1 = new QLabel(QStringLiteral("Host: "), this);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    m_panel1->setFixedHeight(25);
    m_panel1->setAlignment(Qt::AlignCenter);
    m_panel1->setFrameShape(QFrame::Panel);
    m_panel1->setFrameShadow(QFrame::Raised);

    auto *panel4 = new QFrame(this);
    panel4->setObjectName(QStringLiteral("Panel4"));
    panel4->setFrameShape(QFrame::Panel);
    panel4->setFrameShadow(QFrame::Sunken);
    m_gauge = new NeedleGauge(panel4);
    m_gauge->setObjectName(QStringLiteral("Speedometer"));
    auto *inside = new QVBoxLayout(panel4);
    inside->setContentsMargins(2, 2, 2, 2);
    inside->addWidget(m_gauge);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);
    // One simple panel; a long reason wraps rather than being cut.
    m_status = new QLabel(m_statusBar);
    m_status->setObjectName(QStringLiteral("StatusText"));
    m_status->setWordWrap(true);
    m_statusBar->addWidget(m_status, 1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_panel1);
    column->addWidget(panel4, 1);
    column->addWidget(m_statusBar);

    m_timer.setObjectName(QStringLiteral("SpeedoMeterTimer"));
    m_timer.setInterval(100);
    connect(&m_timer, &QTimer::timeout, this, &TSpeedometerForm::SpeedoMeterTimerTimer);
    connect(&m_probe, &PingProbe::Measured, this, &TSpeedometerForm::EchoMeasured);
}

void TSpeedometerForm::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // What was measured before the window was closed is not current.
    Show({}, 0);
    m_timer.start();
}

void TSpeedometerForm::hideEvent(QHideEvent *e)
{
    m_timer.stop();
    ++m_generation;
    QWidget::hideEvent(e);
}

void TSpeedometerForm::Show(const std::string &Status, int Needle)
{
    m_status->setText(WinToQString(Status));
    m_gauge->SetPosition(Needle);
}

void TSpeedometerForm::SpeedoMeterTimerTimer()
{
    m_timer.stop();
    std::string why;
    m_host = SpeedometerHost(m_session, why);
    m_panel1->setText(WinToQString("Host: " + m_host));
    if (m_host.empty()) {
        // Nothing to measure: say why, and look again at the next tick
        // (a login may change the connection).
        Show(why, 0);
        m_timer.start();
        return;
    }
    if (m_probe.Busy()) {
        // An echo of before the window was last closed is still under way;
        // its result is not shown, and this one starts once it is over.
        m_timer.start();
        return;
    }
    IcmpEchoOptions o;
    o.TimeoutMs = m_echoTimeoutMs;
    m_echoGeneration = m_generation;
    m_probe.Measure(m_host, o);
}

void TSpeedometerForm::EchoMeasured(const IcmpEchoResult &Result)
{
    if (m_echoGeneration != m_generation || !isVisible())
        return; // an echo of before the window was closed
    const SpeedometerReading r = ReadingOfEcho(Result, m_host, m_lastResult);
    m_lastResult = r.Status;
    Show(r.Status, r.Needle);
    m_timer.start();
}

} // namespace qdm
