// The commands of the main window's menu and tool bar that are neither the
// window's own (mainwindow/ui/TForm1.h) nor another part's: "Список
// запросов" and the calculator, the help, the account turnover and the font
// of a page. It joins them to their actions (widgets/CommandActions.h) when
// it is made (in `Program`, after the main window).
//
// Items whose commands belong to other parts are joined there: the period,
// the options and "Сегодня" (mainwindow/ui/OptionsWindowJoints.h), the pin
// (mainwindow/ui/OpenFormsKeeping.h), the operation commands (the operation
// editor); the server forms list and the reload are the form lists'
// (`ConnectFormLists`); system information, the speedometer and the about
// box are the tool windows' (tools/ui/ToolWindows.h); printing, saving and
// export are the page's (reports/ui/).
#pragma once

#include <QObject>
#include <memory>

namespace qdm {

class AnswerDispatcher;
class CommandDesktop;
class FormListActions;
class Session;
class TForm1;

class MainWindowCommands : public QObject {
    Q_OBJECT
public:
    // Desktop: what opens documents and chooses fonts (not owned); nullptr:
    // this machine's desktop.
    MainWindowCommands(TForm1 &Form, AnswerDispatcher &Dispatcher,
                       CommandDesktop *Desktop = nullptr);
    ~MainWindowCommands() override;

    // "Формы на сервере" and the reload button to the form lists' own
    // commands (the server forms list, the active page asked for again).
    void ConnectFormLists(FormListActions &Lists);

    // "Список запросов", and the calculator with it: "Запрос еще не
    // обрабатывается".
    void N7Click();
    // "Помощь": `ExeDir` + "qd-doc/index.htm" in the desktop's viewer, or
    // why it cannot be opened in an error box.
    void Help1Click();
    // The account turnover: the report "__SYS001" (by its alias) opens as
    // a form page, the active one.
    void SpeedButton2Click();
    // "Шрифт": the font of the journal and the window's main controls, or
    // of the active form page's list, chosen and kept in "qdm.ini".
    void FontButtonClick();

private:
    void ConnectCommands();

    TForm1 &m_form;
    AnswerDispatcher &m_dispatcher;
    Session &m_session;
    std::unique_ptr<CommandDesktop> m_ownDesktop;
    CommandDesktop *m_desktop;
};

} // namespace qdm
