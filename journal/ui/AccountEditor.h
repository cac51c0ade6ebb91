// The account editor that a form list shows for an account line, on the
// page's "FunctionPanel": a flat button as its caption "Введите субсчет
// счета ", then the edits "EditN0" (the parent account, read-only),
// "EditN1" (the account's number) and "EditN2" (its name), all made hidden
// (the panel's flow shows them).
//
// The editor keeps what belongs to its line: the account of the line the
// user clicked, which a rename acts on whatever number is typed, and the
// Replace hint made for that line and rewritten as the edits are typed in.
// So an editor left on one page renames its own account even after a line
// of another page set the tool bar's hint.
//
// The editor lives as long as its "EditN1"; freeing the panel's controls
// frees it.
#pragma once

#include "journal/AccountCommands.h"

#include <QObject>
#include <QPointer>
#include <array>
#include <string>

class QFont;
class QLineEdit;
class QWidget;

namespace qdm {

class AccountEditor : public QObject {
    Q_OBJECT
public:
    // Makes the editor on Panel for the account line of Clicked (the account
    // word of the line), its parent account Parent and its name Title; text
    // widths measured in Font. Not Deletable: "EditN1" in the colour of a
    // button (the account has turnovers or a balance).
    static AccountEditor *Make(QWidget &Panel, const QFont &Font, const std::string &Clicked,
                               const std::string &Parent, const std::string &Title, bool Deletable);
    // The editor one of whose edits Control is; null for any other control.
    static AccountEditor *Of(const QWidget *Control);

    // The clicked line's account, trimmed.
    const std::string &ClickedAccount() const { return m_clicked; }
    // The form list's query found the clicked account without turnovers or
    // balance: it may be deleted, and renumbered.
    bool Deletable() const { return m_deletable; }
    // What "EditN0", "EditN1" and "EditN2" hold now.
    AccountFields Fields() const;
    // "EditN0", "EditN1", "EditN2"; an edit already freed is null.
    std::array<QLineEdit *, 3> Edits() const;

    // The Replace hint of this editor's line (`ReplaceAccountHint`, then
    // `RewriteReplaceHint` as the edits change).
    const std::string &ReplaceHint() const { return m_replaceHint; }
    void SetReplaceHint(const std::string &Hint) { m_replaceHint = Hint; }

signals:
    // The text of "EditN1" or "EditN2" changed.
    void Changed(QLineEdit *Edit);

private:
    AccountEditor(QLineEdit &Owner, std::string Clicked, bool Deletable);

    std::string m_clicked;
    bool m_deletable = false;
    std::string m_replaceHint;
    std::array<QPointer<QLineEdit>, 3> m_edits;
};

} // namespace qdm
