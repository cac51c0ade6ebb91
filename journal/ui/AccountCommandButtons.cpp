#include "journal/ui/AccountCommandButtons.h"

#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "journal/AccountCommands.h"
#include "journal/OperationCommands.h"
#include "link/RequestLink.h"
#include "link/ui/AnswerCheckBox.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"
#include "widgets/CommandActions.h"
#include "widgets/ControlSearch.h"
#include "widgets/OwnedControls.h"
#include "widgets/ScreenFonts.h"

#include <QLineEdit>
#include <QToolButton>
#include <utility>

namespace qdm {

namespace {

constexpr char kClickedAccountProperty[] = "ClickedAccount";

std::string EditText(const QWidget *parent, const char *name)
{
    const QLineEdit *e = FindControlByClassAndName<QLineEdit>(parent, name);
    return e ? QStringToWin(e->text()) : std::string();
}

std::string Lead()
{
    return "Эта операция может привести нежелательным последствиям.\r\nПроконсультируйтесь у "
           "системного администратора перед продолжением."_w;
}

} // namespace

AccountCommandButtons::AccountCommandButtons(Session &S, RequestLink &Link, CommandActions &Actions,
                                             AnswerDispatcher &Dispatcher, QObject *parent)
    : QObject(parent), m_session(S), m_requests(Link), m_actions(Actions), m_dispatcher(Dispatcher)
{
    connect(&Link, &RequestLink::ExchangeAnswered, this, [this] {
        if (std::exchange(m_refreshPending, false))
            m_dispatcher.RefreshFormsSoon();
    });
}

bool AccountCommandButtons::ToldUnknownResult(const LinkReply &Reply, const std::string &What)
{
    if (!Reply.ResultUnknown())
        return false;
    m_refreshPending = true;
    m_session.Dialogs().ShowErrorBox(UnknownResultText(What, Reply.Answer));
    return true;
}

bool AccountCommandButtons::IsAccountEdit(const QWidget *Active)
{
    if (!Active)
        return false;
    const QString name = Active->objectName();
    return name == QLatin1String("EditN0") || name == QLatin1String("EditN1") ||
           name == QLatin1String("EditN2");
}

AccountFields AccountCommandButtons::FieldsBeside(const QWidget *Active)
{
    const QWidget *parent = Active ? Active->parentWidget() : nullptr;
    return {EditText(parent, "EditN0"), EditText(parent, "EditN1"), EditText(parent, "EditN2")};
}

std::string AccountCommandButtons::ClickedAccount(const QWidget *Active) const
{
    const QWidget *parent = Active ? Active->parentWidget() : nullptr;
    if (const QWidget *n1 = parent ? FindChildByName(parent, "EditN1") : nullptr) {
        const QVariant v = n1->property(kClickedAccountProperty);
        if (v.isValid())
            return TrimCopy(v.toByteArray().toStdString());
    }
    return AccountOfReplaceHint(m_actions.Hint(Command::ReplaceButton));
}

void AccountCommandButtons::New(QWidget *Active)
{
    const AccountFields f = FieldsBeside(Active);
    if (const std::string why = AccountFieldsRefusal(f); !why.empty()) {
        m_session.Dialogs().ShowError(why);
        return;
    }
    m_dispatcher.Pages().SelectAccountWhenFilled(AccountText(f));
    const std::string request = NewAccountRequest(f);
    const LinkReply reply = m_requests.NewAccount(request);
    if (ToldUnknownResult(reply, "создан ли счет"_w)) {
        m_dispatcher.Pages().SelectAccountWhenFilled({});
        return;
    }
    const bool created = CheckAnswer(m_session, reply.Command, reply.Answer, reply.LinkFailed());
    if (created) {
        m_dispatcher.Pages().SelectAccountWhenFilled(TrimCopy(f.N1));
        m_dispatcher.RefreshForms();
    }
    m_session.ShowStatus("Последний счет: "_w + NewAccountStatus(reply.Answer, created), 0);
    m_dispatcher.Pages().SelectAccountWhenFilled({});
}

bool AccountCommandButtons::BalanceIsZero(const std::string &Account)
{
    const LinkReply reply = m_requests.Evaluate(AccountBalanceRequest(Account));
    return reply.Answered() && AccountBalanceIsZero(reply.Answer);
}

void AccountCommandButtons::Replace(QWidget *Active)
{
    if (!m_session.Dialogs().AskYesNo("Вы уверены, что хотите "_w +
                                      m_actions.Hint(Command::ReplaceButton) + " ?" + "\r\n" +
                                      Lead()))
        return;
    const AccountFields f = FieldsBeside(Active);
    const std::string clicked = ClickedAccount(Active);
    if (clicked.empty()) {
        m_session.Dialogs().ShowError("Не известно, какой счет переименовывать: выберите "
                                      "строку счета в форме еще раз."_w);
        return;
    }
    if (const std::string why = AccountFieldsRefusal(f); !why.empty()) {
        m_session.Dialogs().ShowError(why);
        return;
    }
    if (TrimCopy(f.N1) != clicked && !BalanceIsZero(clicked)) {
        m_session.Dialogs().ShowError("Номер счета "_w + clicked +
                                      " нельзя изменить: по нему есть проводки или остатки. "
                                      "Можно изменить только наименование."_w);
        return;
    }
    const std::string hint = m_actions.Hint(Command::ReplaceButton);
    m_actions.SetHint(Command::ReplaceButton, {});
    const LinkReply reply = m_requests.RenameAccount(RenameAccountRequest(clicked, f));
    if (!ToldUnknownResult(reply, "изменен ли счет"_w) &&
        CheckAnswer(m_session, reply.Command, reply.Answer, reply.LinkFailed()))
        m_dispatcher.RefreshForms();
    m_actions.SetHint(Command::ReplaceButton, hint);
}

void AccountCommandButtons::Delete()
{
    const std::string account = m_actions.SelectedAccount();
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
    if (!e)
        return;
    // Measured on the main window's canvas.
    e->resize(std::max(TextWidthForFont(e->window()->font(), QStringToWin(e->text())) + 20, 30),
              e->height());
    if (e->parentWidget())
        FlowLayout(e->parentWidget(), false, 5);
    if (e->objectName() != QLatin1String("EditN1") && e->objectName() != QLatin1String("EditN2"))
        return;
    const AccountFields f = FieldsBeside(e);
    m_actions.SetHint(Command::NewButton, NewAccountHint(f));
    m_actions.SetHint(Command::ReplaceButton,
                      RewriteReplaceHint(m_actions.Hint(Command::ReplaceButton), f));
    UpdateDeleteHint(m_actions);
}

} // namespace qdm
