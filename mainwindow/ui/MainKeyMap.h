// The main window's key map (`FormKeyDown`): every key pressed in the main
// window (`TForm1::KeyPressed`), every deferred key of a function button and
// the close button's Esc. It decides by mainwindow/KeyMap.h and runs what it
// decided: the soft command of a function button of the active page
// (`SoftCommandRunner`), a command of the tool bar by triggering its action
// (widgets/CommandActions.h: F6 postings, F7 New, Shift+F7 Replace, F8
// Delete, F9 search), a "not yet" box (F10 among them: the menus open with
// Alt), or Esc's closing of a page or of the last pop-up answer window.
//
// A function button's click and a double click on a plain form list hand
// their key over a moment later (`DeferKey`, `FunctionButtonClickTimer`),
// so that the key runs after the click's own handling. Failures are shown in
// a box; nothing leaves a handler as an exception.
#pragma once

#include "mainwindow/KeyMap.h"

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

namespace qdm {

class AnswerDispatcher;
class CommandActions;
class Session;
class SoftCommandRunner;
class TForm1;

class MainKeyMap : public QObject {
    Q_OBJECT
public:
    // Joins Form's `KeyPressed` and the close button's command. Esc closes
    // the dispatcher's active page or frees its last pop-up answer.
    MainKeyMap(TForm1 &Form, CommandActions &Actions, SoftCommandRunner &Soft,
               AnswerDispatcher &Dispatcher, QObject *parent = nullptr);

    // Where the keyboard is, asked as each key arrives: the console and a
    // question of a form page take Enter themselves. Without it: elsewhere.
    void SetFocusQuery(std::function<KeyFocus()> Query) { m_focusOf = std::move(Query); }

    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
    // Key goes to the key map (with no Shift) 1 ms from now.
    void DeferKey(int Key);
    int DeferredKey() const { return m_deferredKey; }

    // The key map's view of the window at this moment.
    KeyInput KeyInputOf(int Key, Qt::KeyboardModifiers Shift) const;

private:
    void RunKey(int Key, Qt::KeyboardModifiers Shift);
    void JournalEscape();

    Session &m_session;
    CommandActions &m_actions;
    SoftCommandRunner &m_soft;
    AnswerDispatcher &m_dispatcher;
    std::function<KeyFocus()> m_focusOf;
    // `KeyHeld`: 16 from a key that holds Shift until any key is released.
    std::uint16_t m_keyHeld = 0;
    // `FunctionButtonClickTimer`: 1 ms, on at the start (it hands over key
    // 0, which runs nothing).
    QTimer m_functionButtonClick{this};
    int m_deferredKey = 0;
};

} // namespace qdm
