// The main window's menu bar `MainMenu1`, its menus and items in order (an
// item's component name, then its caption):
//   `N1` "!": `Registration` "Регистрация", a separator, `N11` "Выход"
//     (Ctrl+Alt+X);
//   `N3` "Документы": `N4` "Операции", `N5` "Формы на сервере", `N6` "Формы
//     на клиенте", `N7` "Список запросов", `N16` "Печать", `N10` (a
//     separator), `N9` "Отчетный период" (the default item, Ctrl+O), `N8`
//     "Опции";
//   `N12` "Инструменты": `N13` "Системная информация", `N14` "Спидометр",
//     `N18` "Копировать окно";
//   `N2` "?": `Help1` "Помощь", `A1` "О программе";
//   `NoName` "Сегодня"; `TimeMenue` (the world clock: the home city's time
//   as its caption, ten sub-items); `ReportRange` (the period marks, as
//   "Отчетный период").
// Every item announces its click by its action's `triggered`; the period,
// the options and "Сегодня" also by the signals below. `ReportRange`
// follows `Session::ReportRangeChanged`. What the items do is joined
// elsewhere (mainwindow/ui/MainWindowCommands.h, OptionsWindowLink.h); an
// item no part has joined yet does nothing.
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

    QMenu *N1() const { return m_N1; }
    QAction *Registration() const { return m_Registration; }
    QAction *N11() const { return m_N11; }
    QMenu *N3() const { return m_N3; }
    QAction *N4() const { return m_N4; }
    QAction *N5() const { return m_N5; }
    QAction *N6() const { return m_N6; }
    QAction *N7() const { return m_N7; }
    QAction *N16() const { return m_N16; }
    QAction *N9() const { return m_N9; }
    QAction *N8() const { return m_N8; }
    QMenu *N12() const { return m_N12; }
    QAction *N13() const { return m_N13; }
    QAction *N14() const { return m_N14; }
    QAction *N18() const { return m_N18; }
    QMenu *N2() const { return m_N2; }
    QAction *Help1() const { return m_Help1; }
    QAction *A1() const { return m_A1; }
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
    void BuildProgramMenu();
    void BuildDocumentsMenu();
    void BuildToolsAndHelpMenus();

    QMenu *m_N1 = nullptr;
    QAction *m_Registration = nullptr;
    QAction *m_N11 = nullptr;
    QMenu *m_N3 = nullptr;
    QAction *m_N4 = nullptr;
    QAction *m_N5 = nullptr;
    QAction *m_N6 = nullptr;
    QAction *m_N7 = nullptr;
    QAction *m_N16 = nullptr;
    QAction *m_N9 = nullptr;
    QAction *m_N8 = nullptr;
    QMenu *m_N12 = nullptr;
    QAction *m_N13 = nullptr;
    QAction *m_N14 = nullptr;
    QAction *m_N18 = nullptr;
    QMenu *m_N2 = nullptr;
    QAction *m_Help1 = nullptr;
    QAction *m_A1 = nullptr;
    QAction *m_NoName = nullptr;
    QMenu *m_TimeMenue = nullptr;
    QAction *m_ReportRange = nullptr;
};

} // namespace qdm
