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
// The items are the commands' actions (widgets/CommandActions.h): choosing
// one triggers its command, whichever part runs it. `ReportRange` follows
// `Session::ReportRangeChanged`.
#pragma once

#include <QMenuBar>
#include <string>

namespace qdm {

class CommandActions;
class Session;

class MainMenu : public QMenuBar {
    Q_OBJECT
public:
    MainMenu(Session &S, CommandActions &Actions, QWidget *parent = nullptr);

private:
    void BuildProgramMenu();
    void BuildDocumentsMenu();
    void BuildToolsAndHelpMenus();
    void BuildClockAndPeriod(Session &S);

    CommandActions &m_actions;
};

} // namespace qdm
