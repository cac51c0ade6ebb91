#include "reports/ui/WorkProgress.h"

#include "core/Win1251.h"

#include <QApplication>

namespace qdm {

WorkProgress::WorkProgress(const std::string &Text, int ShowAfterMs)
    : m_box(WinToQString(Text), WinToQString("Отмена"_w), 0, 0)
{
    m_box.setObjectName(QStringLiteral("WorkProgress"));
    m_box.setWindowTitle(QStringLiteral("QDM"));
    m_box.setWindowModality(Qt::ApplicationModal);
    m_box.setMinimumDuration(ShowAfterMs);
    // Shown by `Stop` only: the box's own timer would show it after a run
    // that has already ended.
    m_box.reset();
    QObject::connect(&m_box, &QProgressDialog::canceled, [this] { m_canceled = true; });
    QObject::connect(&m_box, &QDialog::rejected, [this] { m_canceled = true; });
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_running.start();
}

WorkProgress::~WorkProgress()
{
    m_box.hide();
    QApplication::restoreOverrideCursor();
}

bool WorkProgress::Stop()
{
    if (!m_box.isVisible() && m_running.elapsed() >= m_box.minimumDuration()) {
        m_box.show();
        m_box.raise();
        m_box.activateWindow();
        QApplication::changeOverrideCursor(QCursor(Qt::BusyCursor));
    }
    // Timers and sockets wait as in the link's wait: nothing else starts a
    // request inside the work.
    constexpr QEventLoop::ProcessEventsFlags kQuiet =
        QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;
    QCoreApplication::processEvents(
        m_box.isVisible() ? kQuiet : kQuiet | QEventLoop::ExcludeUserInputEvents);
    return m_canceled || m_box.wasCanceled();
}

} // namespace qdm
