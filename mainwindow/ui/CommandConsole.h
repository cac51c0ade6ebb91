// The command console: Enter in `CMDRichEdit` sends the line under the
// caret (mainwindow/ConsoleCommand.h) with kind 'E' and hands the answer to
// the dispatcher under the command's own letter, which shows it as a form
// page, the journal, a tree or a pop-up window. The console keeps no state
// of its own beyond its text; Enter never breaks a line there.
#pragma once

#include <QObject>

namespace qdm {

class AnswerDispatcher;
class TForm1;

class CommandConsole : public QObject {
    Q_OBJECT
public:
    CommandConsole(TForm1 &Form, AnswerDispatcher &Dispatcher, QObject *parent = nullptr);
    ~CommandConsole() override;
    // Enter in the console (`CMDRichEditKeyDown`).
    void SendCurrentLine();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TForm1 &m_form;
    AnswerDispatcher &m_dispatcher;
};

} // namespace qdm
