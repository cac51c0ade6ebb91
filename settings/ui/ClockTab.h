// The options window's tab "Часы" (`ClockOptions`): eight rows of home
// button (`Dom`k), city (`City`k) and difference in hours (`Differ`k),
// k = 1..8, showing the rows of the world clock (settings/WorldClockTicker.h)
// and giving it every change at once. The clock and its timer outlive the
// tab: they run from the program's start, whether the window was ever made.
#pragma once

#include "settings/WorldClock.h"

#include <QTime>
#include <QWidget>
#include <array>

class QLineEdit;
class QRadioButton;
class QTimer;

namespace qdm {

class WorldClockTicker;

class ClockTab : public QWidget {
    Q_OBJECT
public:
    explicit ClockTab(WorldClockTicker &Clock, QWidget *parent = nullptr);

    QTimer *ClockTimer() const;
    // The rows as the controls show them.
    std::array<ClockRow, ClockRowCount> Rows() const;
    // One tick of the clock at the time Now.
    void ClockTimerTimer(const QTime &Now);

private:
    WorldClockTicker &m_clock;
    std::array<QRadioButton *, ClockRowCount> m_dom{};
    std::array<QLineEdit *, ClockRowCount> m_city{};
    std::array<QLineEdit *, ClockRowCount> m_differ{};
};

} // namespace qdm
