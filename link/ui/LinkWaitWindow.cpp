/*
 * Implements the link's wait callbacks as a modal dialog. Waiting runs pending events on each call
 * and shows the window once the elapsed time reaches the threshold. reject sets the stop flag,
 * which the next return reports, and WaitEnded clears that flag and hides the window so the next
 * exchange starts afresh.
 */
#include "link/ui/LinkWaitWindow.h"

#include "core/Win1251.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace qdm {
namespace {

// While the window is hidden: paint and other window events, but no input
// (it waits for the end of the request), no timers, no sockets.
constexpr QEventLoop::ProcessEventsFlags kQuietly = QEventLoop::ExcludeUserInputEvents |
                                                    QEventLoop::ExcludeSocketNotifiers |
                                                    QEventLoop::X11ExcludeTimers;
// While it is shown: input too, which its modality keeps to itself.
constexpr QEventLoop::ProcessEventsFlags kWithInput =
    QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers;

} // namespace

LinkWaitWindow::LinkWaitWindow(QWidget *parent, std::chrono::milliseconds ShowAfter)
    : QDialog(parent), m_showAfter(ShowAfter)
{
    setObjectName(QStringLiteral("WaitForm"));
    setWindowTitle(WinToQString("Ожидание ответа сервера"_w));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    TextLabel = new QLabel(WinToQString("Сервер пока не отвечает."_w), this);
    TextLabel->setObjectName(QStringLiteral("TextLabel"));
    TimeLabel = new QLabel(this);
    TimeLabel->setObjectName(QStringLiteral("TimeLabel"));
    StopButton = new QPushButton(WinToQString("Стоп"_w), this);
    StopButton->setObjectName(QStringLiteral("StopButton"));
    StopButton->setToolTip(WinToQString("Прекратить ожидание (Esc)"_w));
    // As the default button, Stop takes Enter; Esc reaches the overridden reject through QDialog.
    StopButton->setDefault(true);
    connect(StopButton, &QPushButton::clicked, this, &LinkWaitWindow::reject);
    auto *rows = new QVBoxLayout(this);
    rows->addWidget(TextLabel);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(TimeLabel, 1);
    bottom->addWidget(StopButton);
    rows->addLayout(bottom);
    // The fixed-size constraint keeps the dialog at its layout's size while the time text changes.
    rows->setSizeConstraint(QLayout::SetFixedSize);
}

QString LinkWaitWindow::ElapsedText(std::chrono::milliseconds Elapsed)
{
    // Whole seconds, never below 0: 7500 ms gives 7, shown as "0:07"; 750000 ms gives 750, shown
    // as "12:30".
    const long long seconds = std::max<long long>(0, Elapsed.count() / 1000);
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

bool LinkWaitWindow::Waiting(std::chrono::milliseconds Elapsed)
{
    if (m_stop)
        return false;
    if (Elapsed < m_showAfter) {
        QCoreApplication::processEvents(kQuietly);
        // The flag is read again after the events run, since they may have set it.
        return !m_stop;
    }
    TimeLabel->setText(WinToQString("Прошло: "_w) + ElapsedText(Elapsed));
    // Showing, raising and the Shown signal happen once per wait; later calls only update the time
    // label.
    if (!isVisible()) {
        show();
        raise();
        activateWindow();
        // The hourglass becomes the arrow with a busy mark: the button can be
        // pressed.
        if (QApplication::overrideCursor())
            QApplication::changeOverrideCursor(QCursor(Qt::BusyCursor));
        emit Shown();
    }
    QCoreApplication::processEvents(kWithInput);
    return !m_stop;
}

void LinkWaitWindow::WaitEnded()
{
    // Clears a stop from this wait so the next wait does not end at once.
    m_stop = false;
    if (isVisible())
        hide();
}

void LinkWaitWindow::reject()
{
    // Skips QDialog's own reject: only the flag is set and the window hidden, and the waiting link
    // sees the stop on its next Waiting call.
    m_stop = true;
    hide();
}

} // namespace qdm
