/*
 * Handles the console's text edit. An event filter turns Return and Enter into `SendCurrentLine`.
 * That method reads the line under the caret, sends it through the dispatcher's requester with
 * kind 'E', and rewrites the answer with `ConsoleAnswer`. It then hands the answer to
 * `ProcessServerAnswer` as asked by the user, keeping the reply's outcome. The edit is held
 * through a `QPointer`, so the destructor and `SendCurrentLine` do nothing once the edit is gone.
 */
#include "mainwindow/ui/CommandConsole.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "mainwindow/ConsoleCommand.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextEdit>

namespace qdm {

CommandConsole::CommandConsole(TForm1 &Form, AnswerDispatcher &Dispatcher, QObject *parent)
    : QObject(parent), m_form(Form), m_dispatcher(Dispatcher), m_edit(new QTextEdit)
{
    m_edit->setObjectName(QStringLiteral("CMDRichEdit"));
    m_edit->setTabChangesFocus(true); // a command has no tabs; Tab moves on
    m_edit->setAcceptRichText(false);
    m_edit->setLineWrapMode(QTextEdit::NoWrap);
    // The filter sees each key before the edit does, so Enter can be taken before the edit breaks
    // the line.
    m_edit->installEventFilter(this);
    Form.PlaceConsole(m_edit);
}

CommandConsole::~CommandConsole()
{
    // The `QPointer` is null once the edit has been destroyed, and then there is no filter left to
    // remove.
    if (m_edit)
        m_edit->removeEventFilter(this);
}

QTextEdit *CommandConsole::Edit() const
{
    return m_edit;
}

bool CommandConsole::HasFocus() const
{
    const QWidget *focus = QApplication::focusWidget();
    // `isAncestorOf` also counts a widget inside the edit, such as its viewport, as the console
    // having the keyboard.
    return m_edit && focus && (focus == m_edit || m_edit->isAncestorOf(focus));
}

bool CommandConsole::eventFilter(QObject *, QEvent *Event)
{
    // Only Return and Enter key presses are taken; every other event goes on to the edit
    // unchanged.
    if (Event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(Event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    SendCurrentLine();
    return true; // Enter sends; it never breaks the line
}

void CommandConsole::SendCurrentLine()
{
    QTextEdit *edit = m_edit;
    if (!edit)
        return;
    QTextCursor caret = edit->textCursor();
    const QTextBlock line = caret.block();
    const std::string text = QStringToWin(line.text());
    // A new empty line is added only when the caret is on the last line; a command sent from an
    // earlier line leaves the text as it is. The text was read before this, so the new line does
    // not change what is sent.
    if (line.blockNumber() == edit->document()->blockCount() - 1) {
        // The next command gets a line of its own.
        caret.movePosition(QTextCursor::End);
        caret.insertBlock();
        edit->setTextCursor(caret);
    }
    const std::optional<ConsoleRequest> r = ReadConsoleLine(text);
    // A line that `ReadConsoleLine` does not accept sends nothing, though the caret may already
    // have moved to a fresh last line.
    if (!r)
        return;
    LinkReply reply =
        m_dispatcher.Requests().Send({r->Command, 'E', r->SendContext, HeaderKind::Options, {}});
    // `ConsoleAnswer` is told whether the link failed, and the reply's outcome goes on unchanged,
    // so a link failure is not taken for the server's answer.
    reply.Answer = ConsoleAnswer(*r, reply.Answer, reply.LinkFailed());
    // The console asked: the answer's page comes to the front.
    m_dispatcher.ProcessServerAnswer(reply.Command, reply.Answer, r->Letter, r->DisplayContext,
                                     Asker::User, reply.Outcome);
}

} // namespace qdm
