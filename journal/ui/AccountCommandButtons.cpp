/*
 * Sends account writes to the server from the account editor's texts. Each command checks its
 * input locally, sends one request through `JournalRequester`, reads the reply with `CheckAnswer`
 * and refreshes the forms on success. A reply of unknown result is reported as such and sets
 * `m_refreshPending`, which the link's next `ExchangeAnswered` consumes to ask the dispatcher for
 * a later refresh. `EditChange` keeps the edit's width and the New, Replace and Delete hints in
 * step with the typed text.
 */
#include "journal/ui/AccountCommandButtons.h"

#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "journal/AccountCommands.h"
#include "journal/OperationCommands.h"
#include "journal/ui/AccountEditor.h"
#include "link/RequestLink.h"
#include "link/ui/AnswerCheckBox.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"
#include "widgets/CommandActions.h"
#include "widgets/OwnedControls.h"
#include "widgets/ScreenFonts.h"

#include <QLineEdit>
#include <QToolButton>
#include <utility>

namespace qdm {

namespace {

std::string Lead()
{
    // This warning is appended to the confirmation questions of `Replace` and `Delete`.
    return "Эта операция может привести нежелательным последствиям.\r\nПроконсультируйтесь у "
           "системного администратора перед продолжением."_w;
}

} // namespace

AccountCommandButtons::AccountCommandButtons(Session &S, RequestLink &Link, CommandActions &Actions,
                                             AnswerDispatcher &Dispatcher, QObject *parent)
    : QObject(parent), m_session(S), m_requests(Link), m_actions(Actions), m_dispatcher(Dispatcher)
{
    connect(&Link, &RequestLink::ExchangeAnswered, this, [this] {
        // `std::exchange` reads and clears the flag at once, so one pending refresh causes a
        // single `RefreshFormsSoon` however many answers follow.
        if (std::exchange(m_refreshPending, false))
            m_dispatcher.RefreshFormsSoon();
    });
}

bool AccountCommandButtons::ToldUnknownResult(const LinkReply &Reply, const std::string &What)
{
    // A false result tells the caller to go on and read the reply with `CheckAnswer`.
    if (!Reply.ResultUnknown())
        return false;
    m_refreshPending = true;
    m_session.Dialogs().ShowErrorBox(UnknownResultText(What, Reply.Answer));
    return true;
}

void AccountCommandButtons::New(const AccountEditor &Editor)
{
    const AccountFields f = Editor.Fields();
    if (const std::string why = AccountFieldsRefusal(f); !why.empty()) {
        m_session.Dialogs().ShowError(why);
        return;
    }
    // The selection is set before the request, and every path after the request clears it again.
    m_dispatcher.Pages().SelectAccountWhenFilled(AccountText(f));
    const std::string request = NewAccountRequest(f);
    const LinkReply reply = m_requests.NewAccount(request);
    // After an unknown result the account may not exist, so nothing is left to select.
    if (ToldUnknownResult(reply, "создан ли счет"_w)) {
        m_dispatcher.Pages().SelectAccountWhenFilled({});
        return;
    }
    // `created` decides both the refresh and the status text that follows.
    const bool created = CheckAnswer(m_session, reply.Command, reply.Answer, reply.LinkFailed());
    if (created) {
        m_dispatcher.Pages().SelectAccountWhenFilled(TrimCopy(f.N1));
        m_dispatcher.RefreshForms();
    }
    m_session.ShowStatus("Последний счет: "_w + NewAccountStatus(reply.Answer, created), 0);
    m_dispatcher.Pages().SelectAccountWhenFilled({});
}

void AccountCommandButtons::Replace(const AccountEditor &Editor)
{
    // The question is asked before any input is checked.
    if (!m_session.Dialogs().AskYesNo("Вы уверены, что хотите "_w + Editor.ReplaceHint() + " ?" +
                                      "\r\n" + Lead()))
        return;
    const AccountFields f = Editor.Fields();
    const std::string &clicked = Editor.ClickedAccount();
    // Without the clicked account there is nothing the rename could be keyed to.
    if (clicked.empty()) {
        m_session.Dialogs().ShowError("Не известно, какой счет переименовывать: выберите "
                                      "строку счета в форме еще раз."_w);
        return;
    }
    if (const std::string why = AccountFieldsRefusal(f); !why.empty()) {
        m_session.Dialogs().ShowError(why);
        return;
    }
    // A new number deletes the clicked account ("K") and makes the new one:
    // an account the form list's query found with turnovers or a balance,
    // which Delete refuses, is not renumbered either.
    if (TrimCopy(f.N1) != clicked && !Editor.Deletable()) {
        m_session.Dialogs().ShowError("Номер счета "_w + clicked +
                                      " нельзя изменить: по нему есть проводки или остатки. "
                                      "Можно изменить только наименование."_w);
        return;
    }
    // The Replace hint is emptied while the request runs and restored afterwards; no path between
    // here and the restore returns early.
    const std::string hint = m_actions.Hint(Command::ReplaceButton);
    m_actions.SetHint(Command::ReplaceButton, {});
    const LinkReply reply = m_requests.RenameAccount(RenameAccountRequest(clicked, f));
    // An unknown result skips `CheckAnswer` and the refresh; the pending flag brings the refresh
    // later.
    if (!ToldUnknownResult(reply, "изменен ли счет"_w) &&
        CheckAnswer(m_session, reply.Command, reply.Answer, reply.LinkFailed()))
        m_dispatcher.RefreshForms();
    m_actions.SetHint(Command::ReplaceButton, hint);
}

void AccountCommandButtons::Delete()
{
    const std::string account = m_actions.SelectedAccount();
    // When the selection holds a refusal text from the form list, that text itself is shown as the
    // error.
    if (IsNoDeletableAccountText(account)) {
        m_session.Dialogs().ShowError(account);
        return;
    }
    if (TrimCopy(account).empty()) {
        m_session.Dialogs().ShowError("Селектор не указывает на (суб)счет."_w);
        return;
    }
    if (!m_session.Dialogs().AskYesNo("Вы уверены, что хотитеdelete (sub)account "_w +
                                      LowerCaseWin(account) + " ?" + "\r\n" + Lead()))
        return;
    const LinkReply reply = m_requests.DeleteAccount(DeleteAccountRequest(account));
    if (ToldUnknownResult(reply, "удален ли счет"_w))
        return;
    if (CheckAnswer(m_session, reply.Command, reply.Answer, reply.LinkFailed()))
        m_dispatcher.RefreshActivePage();
}

void AccountCommandButtons::EditChange(QWidget *Edit)
{
    auto *e = qobject_cast<QLineEdit *>(Edit);
    // Controls other than line edits are ignored.
    if (!e)
        return;
    // Measured on the main window's canvas.
    e->resize(std::max(TextWidthForFont(e->window()->font(), QStringToWin(e->text())) + 20, 30),
              e->height());
    if (e->parentWidget())
        FlowLayout(e->parentWidget(), false, 5);
    AccountEditor *editor = AccountEditor::Of(e);
    // The resize applies to any line edit. Hints are rebuilt only for the editable `EditN1` and
    // `EditN2` of an account editor, never for `EditN0`.
    if (!editor || e == editor->Edits()[0])
        return;
    const AccountFields f = editor->Fields();
    // The New and Replace hints are rebuilt from all three fields.
    m_actions.SetHint(Command::NewButton, NewAccountHint(f));
    editor->SetReplaceHint(RewriteReplaceHint(editor->ReplaceHint(), f));
    m_actions.SetHint(Command::ReplaceButton, editor->ReplaceHint());
    // A line whose account may not be deleted keeps the reason: the typed
    // number would otherwise lift the refusal, and Delete would send "K" for
    // an account with turnovers or a balance.
    if (!IsNoDeletableAccountText(m_actions.SelectedAccount()))
        m_actions.ChooseAccount(DeleteAccountText(f));
    // The Delete hint follows whatever `SelectedAccount` now holds.
    UpdateDeleteHint(m_actions);
}

} // namespace qdm
