// The list of a form page with the form's command table (`Commands`) and the
// editor a chosen line fills (`SourceControl`).
//
// The list announces what the user does with it, for the form page's
// handlers to attach to: a click on a line (`Click`, also after the current
// line moved by a key), a double click (`DblClick`), a key pressed
// (`KeyDown`, before the list's own handling) and a character typed
// (`KeyPress`). A typed character and Ctrl+C are left to the handlers: the
// list neither searches its lines as one types nor copies on its own.
#pragma once

#include "core/CommandsNArray.h"

#include <QListWidget>
#include <QPointer>

namespace qdm {

class TMyListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TMyListBox(QWidget *parent = nullptr);

    QWidget *SourceControl() const { return m_sourceControl; }
    void SetSourceControl(QWidget *control);

    // The form's command table, this list's own copy. The table is sparse,
    // so a list without command lines costs next to nothing.
    const TCommandsNArray &Commands() const { return m_commands; }
    // Replaces the whole table: rows that `commands` lacks are empty after.
    void SetCommands(const TCommandsNArray &commands);
    void SetCommands(TCommandsNArray &&commands);

    // No typing search: a typed letter belongs to the key map and the
    // page's search field, and never moves the current line.
    void keyboardSearch(const QString &) override {}

signals:
    void Click();
    void DblClick();
    // Key: a Qt key code.
    void KeyDown(int Key, Qt::KeyboardModifiers Shift);
    // A printable character typed without Ctrl or Alt (Space excluded: it
    // chooses the line).
    void KeyPress(const QString &Text);

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QPointer<QWidget> m_sourceControl;
    TCommandsNArray m_commands;
};

} // namespace qdm
