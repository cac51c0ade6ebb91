/*
 * Each echo runs on a worker object moved to m_thread, so the lambda queued to it executes there.
 * The result returns through a queued call onto the probe's own thread.
 */
#include "tools/PingProbe.h"

namespace qdm {

PingProbe::PingProbe(QObject *parent) : QObject(parent), m_worker(new QObject)
{
    m_thread.setObjectName(QStringLiteral("PingProbe"));
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

PingProbe::~PingProbe()
{
    m_cancel = true;
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

bool PingProbe::Measure(const std::string &Host, const IcmpEchoOptions &Options)
{
    if (m_busy)
        return false;
    m_busy = true;
    IcmpEchoOptions o = Options;
    // Points the echo at the flag that the destructor sets, so an echo in progress can be stopped.
    o.Cancel = &m_cancel;
    QMetaObject::invokeMethod(m_worker, [this, Host, o] {
        const IcmpEchoResult r = IcmpEcho(Host, o);
        QMetaObject::invokeMethod(
            this,
            [this, r] {
                m_busy = false;
                emit Measured(r);
            },
            Qt::QueuedConnection);
    });
    return true;
}

} // namespace qdm
