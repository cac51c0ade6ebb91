// Everything a form page does beyond showing its answer, joined to the main
// window and the pages: the questions panel with its argument and "?"
// buttons (`QuestionsPanel`), the form lists and their function buttons
// (`FormListActions`), the key map (`MainKeyMap`) and the soft commands
// (`SoftCommandRunner`), the command console (`CommandConsole`) and the side
// preview (`PreviewPanel`).
//
// Made once after the pages' view (app/Program.cpp); while it lives, the
// dispatcher's questions and the pages' preview and form buttons are its
// own. The desktop is replaceable: tests record its calls.
#pragma once

#include <QObject>
#include <memory>

namespace qdm {

class AnswerDispatcher;
class CommandConsole;
class DesktopServices;
class FormListActions;
class FormPages;
class MainKeyMap;
class PreviewPanel;
class QuestionsPanel;
class SoftCommandRunner;
class TForm1;

class FormPageTools : public QObject {
    Q_OBJECT
public:
    // Desktop (not owned) defaults to this machine's desktop.
    FormPageTools(TForm1 &Form, AnswerDispatcher &Dispatcher, FormPages &Pages,
                  DesktopServices *Desktop = nullptr);
    ~FormPageTools() override;

    QuestionsPanel &Questions() const { return *m_questions; }
    FormListActions &Lists() const { return *m_lists; }
    SoftCommandRunner &Commands() const { return *m_commands; }
    MainKeyMap &Keys() const { return *m_keys; }
    PreviewPanel &Preview() const { return *m_preview; }
    CommandConsole &Console() const { return *m_console; }

private:
    void Connect();

    TForm1 &m_form;
    AnswerDispatcher &m_dispatcher;
    FormPages &m_pages;
    std::unique_ptr<DesktopServices> m_ownDesktop;
    std::unique_ptr<PreviewPanel> m_preview;
    std::unique_ptr<QuestionsPanel> m_questions;
    std::unique_ptr<FormListActions> m_lists;
    std::unique_ptr<SoftCommandRunner> m_commands;
    std::unique_ptr<CommandConsole> m_console;
    // Last: it asks the others, until it goes first.
    std::unique_ptr<MainKeyMap> m_keys;
};

} // namespace qdm
