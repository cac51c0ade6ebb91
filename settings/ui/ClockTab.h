// The options window's tab "Часы" (`ClockOptions`) and its `ClockTimer`:
// eight rows of home button (`Dom`k), city (`City`k) and difference in
// hours (`Differ`k), k = 1..8. The timer runs from the window's creation,
// whether the window is shown or not: its first tick after a second, then
// one a minute; each tick gives the main menu's clock its captions.
#pragma once

#include "settings/WorldClock.h"

#include <QTime>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

class QLineEdit;
class QRadioButton;
class QTimer;

namespace qdm {

class ClockTab : public QWidget {
    Q_OBJECT
public:
    explicit ClockTab(QWidget *parent = nullptr);

    QTimer *ClockTimer() const { return m_timer; }
    // The rows as the controls show them.
    std::array<ClockRow, ClockRowCount> Rows() const;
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
    std::array<QRadioButton *, ClockRowCount> m_dom{};
    std::array<QLineEdit *, ClockRowCount> m_city{};
    std::array<QLineEdit *, ClockRowCount> m_differ{};
    QTimer *m_timer = nullptr;
};

} // namespace qdm
