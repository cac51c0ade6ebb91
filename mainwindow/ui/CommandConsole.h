// The command console: its edit `CMDRichEdit` (placed on the main window's
// page "CMD"); Enter there sends the line under the caret (mainwindow/ConsoleCommand.h) with kind
// 'E' and hands the answer to the dispatcher under the command's own letter, which shows it as a
// form page, the journal, a tree or a pop-up window. The console keeps no state of its own beyond
// its text; Enter never breaks a line there.
#pragma once

#include <QObject>
#include <QPointer>

class QTextEdit;

namespace qdm {

class AnswerDispatcher;
class TForm1;

class CommandConsole : public QObject {
    Q_OBJECT
public:
    // Places its edit on Form's console page.
    CommandConsole(TForm1 &Form, AnswerDispatcher &Dispatcher, QObject *parent = nullptr);
    ~CommandConsole() override;

    QTextEdit *Edit() const;
    // The keyboard is in the console.
    bool HasFocus() const;
    // Enter in the console (`CMDRichEditKeyDown`).
    void SendCurrentLine();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TForm1 &m_form;
    AnswerDispatcher &m_dispatcher;
    QPointer<QTextEdit> m_edit;
};

} // namespace qdm
