/*
 * Builds the eight clock rows from the ticker's current rows. On any change of a radio button or
 * edit, it sends the ticker the whole set read back from the controls. Timer and tick calls go
 * straight to the shared `WorldClockTicker`.
 */
#include "settings/ui/ClockTab.h"

#include "core/Win1251.h"
#include "settings/WorldClockTicker.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qdm {

ClockTab::ClockTab(WorldClockTicker &Clock, QWidget *parent) : QWidget(parent), m_clock(Clock)
{
    setObjectName(QStringLiteral("ClockOptions"));
    auto *group = new QGroupBox(
        WinToQString("        Дом        Город / Местность       Разница        "_w), this);
    group->setObjectName(QStringLiteral("RadioGroup2"));
    auto *grid = new QGridLayout(group);
    // An optional sign or digit, then up to two digits.
    const QRegularExpression hours(QStringLiteral("[-+0-9]?[0-9]{0,2}"));
    const auto &rows = Clock.Rows();
    for (int k = 0; k < ClockRowCount; ++k) {
        const QString n = QString::number(k + 1);
        // The buttons share the group as parent, so as auto-exclusive radio buttons at most one
        // home city is checked at a time.
        m_dom[k] = new QRadioButton(group);
        m_dom[k]->setObjectName(QStringLiteral("Dom") + n);
        m_dom[k]->setChecked(rows[k].Dom);
        m_city[k] = new QLineEdit(WinToQString(rows[k].City), group);
        m_city[k]->setObjectName(QStringLiteral("City") + n);
        m_differ[k] = new QLineEdit(QString::fromLatin1(rows[k].Differ.c_str()), group);
        m_differ[k]->setObjectName(QStringLiteral("Differ") + n);
        m_differ[k]->setMaxLength(3);
        m_differ[k]->setValidator(new QRegularExpressionValidator(hours, m_differ[k]));
        m_differ[k]->setMaximumWidth(60);
        grid->addWidget(m_dom[k], k, 0);
        grid->addWidget(m_city[k], k, 1);
        grid->addWidget(m_differ[k], k, 2);
    }
    auto *l = new QVBoxLayout(this);
    l->addWidget(group);
    l->addStretch(1);

    // Each signal pushes all rows. Checking a new home therefore fires twice (old button off, new
    // one on), and the last push holds both changes.
    const auto changed = [this] { m_clock.SetRows(Rows()); };
    for (int k = 0; k < ClockRowCount; ++k) {
        connect(m_dom[k], &QRadioButton::toggled, this, changed);
        connect(m_city[k], &QLineEdit::textChanged, this, changed);
        connect(m_differ[k], &QLineEdit::textChanged, this, changed);
    }
}

QTimer *ClockTab::ClockTimer() const
{
    return m_clock.ClockTimer();
}

std::array<ClockRow, ClockRowCount> ClockTab::Rows() const
{
    std::array<ClockRow, ClockRowCount> rows{};
    for (int k = 0; k < ClockRowCount; ++k)
        rows[k] = {m_dom[k]->isChecked(), QStringToWin(m_city[k]->text()),
                   m_differ[k]->text().toStdString()};
    return rows;
}

void ClockTab::ClockTimerTimer(const QTime &Now)
{
    m_clock.ClockTimerTimer(Now);
}

} // namespace qdm
