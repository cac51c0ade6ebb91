// The world clock that runs whether or not the options window exists: its
// eight rows (`DefaultClockRows` at start, then as the tab "Часы" edits
// them) and `ClockTimer`, running from the ticker's creation: the first tick
// after a second, then one a minute. Each tick gives the main menu's clock
// its captions.
#pragma once

#include "settings/WorldClock.h"

#include <QObject>
#include <QTime>
#include <array>
#include <string>

class QTimer;

namespace qdm {

class WorldClockTicker : public QObject {
    Q_OBJECT
public:
    explicit WorldClockTicker(QObject *parent = nullptr);

    QTimer *ClockTimer() const { return m_timer; }
    const std::array<ClockRow, ClockRowCount> &Rows() const { return m_rows; }
    // The rows from now on (the tab's controls as they stand).
    void SetRows(const std::array<ClockRow, ClockRowCount> &Rows) { m_rows = Rows; }
    // One tick at the time Now (the timer ticks with the current time).
    void ClockTimerTimer(const QTime &Now);

signals:
    // The clock's caption changed (the menu item `TimeMenue` shows it): the
    // home city's line.
    void ClockCaptionChanged(const std::string &Caption);
    // The caption of city Index (0..7) changed (sub-item Index of
    // `TimeMenue`).
    void ClockItemCaptionChanged(int Index, const std::string &Caption);

private:
    std::array<ClockRow, ClockRowCount> m_rows = DefaultClockRows();
    QTimer *m_timer = nullptr;
};

} // namespace qdm
