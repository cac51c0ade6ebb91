// The tool bar's commands on accounts, from the account editor that a form
// list shows for an account line (journal/ui/AccountEditor.h): New creates
// the sub-account, Replace renames it, Delete (with Shift held) deletes the
// account selected in the form list. `EditChange` keeps the buttons' hints
// up to date while the edits are typed in.
//
// The form list announces every change of "EditN1" or "EditN2"
// (`FormListActions::AccountEditChanged`; the program joins it to
// `EditChange`). The account a rename acts on is the editor's clicked
// account, never the number typed into "EditN1" (which may name another
// account); a new number needs an account the form list found deletable.
// Typing makes `SelectedAccount` (`CommandActions::SelectedAccount`)
// "Удалить счет " + the typed number, unless the form list left there why
// the line's account cannot be deleted.
#pragma once

#include "journal/JournalRequester.h"

#include <QObject>
#include <string>

class QWidget;

namespace qdm {

class AccountEditor;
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

    void New(const AccountEditor &Editor);
    void Replace(const AccountEditor &Editor);
    void Delete();

public slots:
    void EditChange(QWidget *Edit);

private:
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
