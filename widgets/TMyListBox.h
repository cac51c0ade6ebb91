// The list of a form page with the form's command table (`Commands`) and the
// editor a chosen line fills (`SourceControl`).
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

private:
    QPointer<QWidget> m_sourceControl;
    TCommandsNArray m_commands;
};

} // namespace qdm
