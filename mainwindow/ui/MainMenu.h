// The main window's menu bar `MainMenu1`, with the items of the options,
// the period and the world clock:
//   `N3` "Документы" with `N9` "Отчетный период" (Ctrl+O) and `N8` "Опции";
//   `NoName` "Сегодня"; `TimeMenue` (the world clock: the home city's time
//   as its caption, ten sub-items); `ReportRange` (the period marks, as
//   "Отчетный период").
// The items announce their clicks; `ReportRange` follows
// `Session::ReportRangeChanged`. Further menus and items take their places
// around these.
#pragma once

#include <QMenuBar>
#include <string>

class QAction;
class QMenu;

namespace qdm {

class Session;

inline constexpr int TimeMenueItems = 10;

class MainMenu : public QMenuBar {
    Q_OBJECT
public:
    MainMenu(Session &S, QWidget *parent = nullptr);

    QMenu *N3() const { return m_N3; }
    QAction *N9() const { return m_N9; }
    QAction *N8() const { return m_N8; }
    QAction *NoName() const { return m_NoName; }
    QMenu *TimeMenue() const { return m_TimeMenue; }
    QAction *ReportRange() const { return m_ReportRange; }

public slots:
    void SetReportRangeCaption(const std::string &Caption);
    void SetTimeMenueCaption(const std::string &Caption);
    void SetTimeMenueItemCaption(int Index, const std::string &Caption);

signals:
    // `N9Click`, `ReportRangeClick`: the options window on its period tab.
    void PeriodOptionsRequested();
    // `N8Click`: the options window.
    void OptionsRequested();
    // `NoNameClick`: the period becomes today.
    void TodayRequested();

private:
    QMenu *m_N3 = nullptr;
    QAction *m_N9 = nullptr;
    QAction *m_N8 = nullptr;
    QAction *m_NoName = nullptr;
    QMenu *m_TimeMenue = nullptr;
    QAction *m_ReportRange = nullptr;
};

} // namespace qdm
