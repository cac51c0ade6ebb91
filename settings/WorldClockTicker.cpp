/*
 * Drives the world clock. The timer made here calls `ClockTimerTimer` with the current time, and
 * that call turns each row into caption signals.
 */
#include "settings/WorldClockTicker.h"

#include <QTimer>

namespace qdm {

WorldClockTicker::WorldClockTicker(QObject *parent) : QObject(parent)
{
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("ClockTimer"));
    m_timer->setInterval(FirstClockTickMs);
    connect(m_timer, &QTimer::timeout, this, [this] { ClockTimerTimer(QTime::currentTime()); });
    m_timer->start();
}

void WorldClockTicker::ClockTimerTimer(const QTime &Now)
{
    // The first tick switches the one-second start interval to once a minute.
    m_timer->setInterval(ClockTickMs);
    // The loop runs over a copy, so a slot that calls `SetRows` during an emit leaves this tick's
    // rows unchanged.
    const auto rows = m_rows;
    for (int k = 0; k < ClockRowCount; ++k) {
        const ClockRow &row = rows[static_cast<std::size_t>(k)];
        const std::optional<std::string> line = ClockLine(row, Now);
        if (!line)
            continue;
        if (row.Dom)
            emit ClockCaptionChanged(*line);
        emit ClockItemCaptionChanged(k, *line);
    }
}

} // namespace qdm
