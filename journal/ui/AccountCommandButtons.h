// The tool bar's commands on accounts, from the account editor that a form
// list shows for an account line (the edits "EditN0", "EditN1", "EditN2"
// on the page's "FunctionPanel"): New creates the sub-account, Replace
// renames it, Delete (with Shift held) deletes the account selected in the
// form list. `EditChange` keeps the buttons' hints up to date while the
// edits are typed in.
//
// Joins (the form list's account editor, which makes the edits):
// * it announces `AccountEditChanged(edit)` (FormListActions) when the text
//   of "EditN1" or "EditN2" changes (the program joins it to `EditChange`);
// * it sets the property "ClickedAccount" (the account of the clicked line,
//   Windows-1251 bytes) on "EditN1"; without it the account is read from
//   the second line of `ReplaceButton`'s hint, which the form list writes.
// The account a rename or a delete acts on is that clicked account, never
// the number typed into "EditN1"; `SelectedAccount`
// (`CommandActions::SelectedAccount`) stays as the form list set it.
#pragma once

#include "journal/JournalRequester.h"

#include <QObject>
#include <string>

class QWidget;

namespace qdm {

class AnswerDispatcher;
class CommandActions;
class RequestLink;
class Session;
struct AccountFields;
struct LinkReply;

class AccountCommandButtons : public QObject {
    Q_OBJECT
public:
    // The pages are refreshed through Dispatcher.
    AccountCommandButtons(Session &S, RequestLink &Link, CommandActions &Actions,
                          AnswerDispatcher &Dispatcher, QObject *parent = nullptr);

    // True when Active is one of the account editor's edits.
    static bool IsAccountEdit(const QWidget *Active);
    // The texts of the edits beside Active.
    static AccountFields FieldsBeside(const QWidget *Active);

    void New(QWidget *Active);
    void Replace(QWidget *Active);
    void Delete();

public slots:
    void EditChange(QWidget *Edit);

private:
    std::string ClickedAccount(const QWidget *Active) const;
    bool BalanceIsZero(const std::string &Account);
    // A write whose answer never came after it may have reached the server:
    // told as of unknown result; the forms are asked for again once the
    // server answers. False for every other reply.
    bool ToldUnknownResult(const LinkReply &Reply, const std::string &What);

    Session &m_session;
    JournalRequester m_requests;
    CommandActions &m_actions;
    AnswerDispatcher &m_dispatcher;
    bool m_refreshPending = false;
};

} // namespace qdm
