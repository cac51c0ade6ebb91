#include "journal/ui/OperationCommandButtons.h"

#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "journal/EntryGridModel.h"
#include "journal/EntryRows.h"
#include "journal/JournalReloads.h"
#include "journal/OperationCommands.h"
#include "journal/OperationDate.h"
#include "journal/OperationKinds.h"
#include "journal/OperationRecord.h"
#include "journal/OperationRequests.h"
#include "journal/OperationText.h"
#include "journal/ui/OperationEditor.h"
#include "pages/AnswerDispatcher.h"
#include "pages/AnswerRouting.h"
#include "pages/OpenPages.h"
#include "widgets/TMultiline.h"

namespace qdm {

namespace {

constexpr size_t kQuestionTextLength = 350;
constexpr size_t kRefusalTextLength = 150;
constexpr size_t kUnexpectedAnswerLength = 500;

std::string Head(const std::string &s, size_t n)
{
    return s.substr(0, std::min(n, s.size()));
}

// The question before Action ("зарегистрировать операции", "Удалить
// операции") is done in the first year, with the head of the request Text.
std::string OldYearQuestion(const std::string &Action, const std::string &Text)
{
    return "Вы уверены, что хотите "_w + Action + "\r\n\r\n" + Head(Text, kQuestionTextLength) +
           "... \r\n" + "\r\n" + "в старом году"_w + "?";
}

} // namespace

OperationCommandButtons::OperationCommandButtons(OperationEditor &Editor,
                                                 AnswerDispatcher &Dispatcher,
                                                 JournalReloads &Reloads, QObject *parent)
    : QObject(parent), m_editor(Editor), m_dispatcher(Dispatcher), m_reloads(Reloads),
      m_session(Editor.session())
{
}

// The write may have been carried out: the user is told so, never that it
// failed, and is not offered to send it again before the journal shows what
// happened (`JournalReloads` asks for it once the server answers again).
// Nothing is sent again by itself.
void OperationCommandButtons::ShowUnknownResult(const LinkReply &Reply, const std::string &What)
{
    m_reloads.ReloadAfterUnknownResult(m_editor.Date());
    m_session.PlaySoundFile(m_session.Sounds.GeneralErrorSoundEdit);
    m_session.Dialogs().ShowErrorBox(UnknownResultText(What, Reply.Answer));
}

bool OperationCommandButtons::HaveEditor(bool ShowWhenMissing)
{
    if (m_editor.Grid())
        return true;
    if (ShowWhenMissing)
        m_session.Dialogs().ShowErrorBox("Mult = nil");
    return false;
}

bool OperationCommandButtons::Compose(ComposedOperation &Out)
{
    const OperationTree *tree = m_editor.Kinds().Tree();
    if (!tree) {
        m_session.Dialogs().ShowError("Дерево видов операций не загружено."_w);
        return false;
    }
    Out = ComposeOperationText(*tree, m_editor.State(), m_editor.CurrentGrid());
    if (Out.Status == ComposeStatus::Composed)
        return true;
    m_session.Dialogs().ShowError(Out.Message);
    return false;
}

// The editor took another date than the operation's own: registering it
// silently would move the operation, so the user decides.
bool OperationCommandButtons::AskTakenDate()
{
    const std::string note = m_editor.TakenDateNote();
    return note.empty() ||
           m_session.Dialogs().AskYesNo(note + "\r\n\r\nЗарегистрировать операции датой "_w +
                                            DateText(m_editor.Date()) + "?",
                                        {}, BoxKind::Warning);
}

bool OperationCommandButtons::AskOldYear(const std::string &Question)
{
    const int year = static_cast<int>(m_editor.Date().year());
    if (year != m_session.FirstYear || m_session.FirstYear == m_session.SecondYear)
        return true;
    return m_session.Dialogs().AskYesNo(Question);
}

bool OperationCommandButtons::AskOperators(const std::string &Question,
                                           const std::vector<std::string> &Operators)
{
    std::string all;
    for (const std::string &op : Operators)
        all += (all.empty() ? "" : ", ") + op;
    if (!m_session.Dialogs().AskYesNo(Question + "\r\n" + "created by " + all + "\r\n", {},
                                      BoxKind::Warning))
        return false;
    const std::string others = OtherOperators(Operators, m_session.UserName);
    return others.empty() ||
           m_session.Dialogs().AskYesNo("You are deleting operation created by a different "
                                        "user\r\n" +
                                            others + "\r\n" +
                                            "Please make shure you are doing a right thing!",
                                        {}, BoxKind::Error);
}

std::string OperationCommandButtons::DateDir() const
{
    const int year = static_cast<int>(m_editor.Date().year());
    return year == m_session.FirstYear && !m_session.BaseExchangeDir.empty()
               ? m_session.BaseExchangeDir
               : std::string();
}

std::string OperationCommandButtons::PanelDir() const
{
    return m_editor.OldYearPanel() && !m_session.BaseExchangeDir.empty() ? m_session.BaseExchangeDir
                                                                         : std::string();
}

// The failure as the user is told it: the link's text, a server error framed
// with the command, or an answer that is not what was asked for.
void OperationCommandButtons::ShowFailure(const LinkReply &Reply, const std::string &Lead)
{
    std::string text;
    if (Reply.LinkFailed())
        text = Reply.Answer;
    else if (Reply.Answer.compare(0, 2, "E-") == 0)
        text =
            FrameServerError(ReduceCommand(Reply.Command, false), Reply.Answer, m_session.LoggedIn);
    else
        text = "Ответ сервера:\r\n"_w + Head(Reply.Answer, kUnexpectedAnswerLength);
    m_session.PlaySoundFile(m_session.Sounds.GeneralErrorSoundEdit);
    m_session.Dialogs().ShowErrorBox(Lead + text);
}

void OperationCommandButtons::Reload(const std::string &Answer)
{
    m_dispatcher.ProcessServerAnswer("", Answer, 'O', "J");
}

void OperationCommandButtons::New()
{
    if (!HaveEditor(false)) {
        m_session.StatusMessageBeep("Нет открытой операции: выберите вид операции в дереве или "
                                    "операцию в журнале."_w);
        return;
    }
    if (m_session.Regimes.F7SafeOperation &&
        !m_session.Dialogs().AskYesNo("Вы уверены, что хотите зарегистрировать \r\n"_w))
        return;
    // A text that cannot be composed (its message shown) is sent empty: it
    // registers nothing, and the server's answer to it is shown.
    ComposedOperation text;
    if (Compose(text) && !AskTakenDate())
        return;
    if (!AskOldYear(OldYearQuestion("зарегистрировать операции"_w, text.Text)))
        return;
    const LinkReply reply = m_editor.Requests().Operations(text.Text, DateDir());
    const std::string answer = TrimCopy(reply.Answer);
    if (reply.Answered() && IsRegisteredAnswer(answer)) {
        // The journal shows the operation registered current from now on.
        m_dispatcher.Pages().SetCurrentOperationKey(answer);
        m_session.PlaySoundFile(m_session.Sounds.OperRegSuccessEdit);
        m_editor.WriteRowMarks(text.RowMarks);
        // The editor shows the operation registered, not the template it
        // was made from: with the template's key left in its rows, a Delete
        // or Replace right after would act on the template's operation.
        m_editor.ShowRegistered(text.RowMarks, answer);
        m_dispatcher.ProcessServerAnswer(reply.Command, answer, 'O', "J");
    } else if (!reply.LinkFailed() && answer.compare(0, 2, "E-") == 0) {
        // The server refused: its text is the current operation key, and the
        // dispatcher shows it and reloads the journal. The rows stay.
        m_dispatcher.Pages().SetCurrentOperationKey(answer);
        m_session.PlaySoundFile(m_session.Sounds.GeneralErrorSoundEdit);
        m_dispatcher.ProcessServerAnswer(reply.Command, answer, 'O', "J");
    } else if (reply.ResultUnknown()) {
        ShowUnknownResult(reply, "зарегистрирована ли операция"_w);
    } else {
        ShowFailure(reply, "Операция не зарегистрирована; строки редактора сохранены.\r\n\r\n"_w);
    }
    m_dispatcher.RefreshForms();
}

void OperationCommandButtons::Replace()
{
    if (!HaveEditor(true))
        return;
    if (m_editor.OldYearPanel() && m_session.FirstYear != m_session.SecondYear &&
        !m_session.Dialogs().AskYesNo("Вы уверены, что хотите Заменить операции в старом году?"_w))
        return;
    const ReplacePlan plan = PlanReplace(m_editor.CurrentGrid());
    if (!plan.Refusal.empty()) {
        m_session.Dialogs().ShowError(plan.Refusal);
        return;
    }
    ComposedOperation text;
    if (!Compose(text) || !AskTakenDate())
        return; // nothing sent: the originals stay
    if (!AskOperators("Вы уверены, что хотите заменить операцию? в количестве "_w +
                          std::to_string(plan.Count),
                      plan.Operators))
        return;
    // The edited operations are registered before the originals are
    // deleted: a refused registration then leaves the books as they were,
    // and a refused delete leaves both, never neither.
    if (!ReplaceCheck(plan.CheckRequest) || !ReplaceRegister(text))
        return;
    ReplaceDelete(plan.DeleteRequest);
}

// With no row holding a key the check and the delete are sent empty: their
// answers tell nothing, and Replace registers the rows.
bool OperationCommandButtons::ReplaceCheck(const std::string &CheckRequest)
{
    const LinkReply reply = m_editor.Requests().Journal(CheckRequest, PanelDir());
    if (!reply.LinkFailed() && CheckFoundMissingOperation(reply.Answer)) {
        m_session.PlaySoundFile(m_session.Sounds.GeneralErrorSoundEdit);
        m_session.Dialogs().ShowError(
            "Замена не может быть выполнена так как не все операции присутствуют в журнале - "
            "список смотри ниже.Обновите шаблон операции и затем повторите попытку. \r\n\r\n"_w +
            Head(reply.Answer, kRefusalTextLength));
        m_dispatcher.RefreshForms();
        return false;
    }
    if (reply.LinkFailed() ||
        (reply.Outcome == LinkOutcome::ServerError && !CheckRequest.empty())) {
        ShowFailure(reply, "Замена не выполнена: операции не удалось проверить.\r\n\r\n"_w);
        return false;
    }
    return true;
}

bool OperationCommandButtons::ReplaceRegister(const ComposedOperation &Text)
{
    const LinkReply reply = m_editor.Requests().Operations(Text.Text, DateDir());
    if (reply.Answered() && IsRegisteredAnswer(reply.Answer)) {
        m_editor.WriteRowMarks(Text.RowMarks);
        m_editor.ShowRegistered(Text.RowMarks, TrimCopy(reply.Answer));
        return true;
    }
    if (reply.ResultUnknown()) {
        ShowUnknownResult(reply, "зарегистрированы ли новые операции; исходные не удалялись"_w);
        return false;
    }
    ShowFailure(reply, "Замена не выполнена: новые операции не зарегистрированы, исходные "
                       "операции не удалены. Строки редактора сохранены.\r\n\r\n"_w);
    return false;
}

void OperationCommandButtons::ReplaceDelete(const std::string &DeleteRequest)
{
    const LinkReply reply = m_editor.Requests().Operations(DeleteRequest, PanelDir());
    m_dispatcher.Pages().SetCurrentOperationKey(kSentinelOperationKey);
    if (DeleteRequest.empty() || (!reply.LinkFailed() && DeleteSucceeded(reply.Answer))) {
        Reload(kSentinelOperationKey);
        m_dispatcher.RefreshForms();
        m_session.PlaySoundFile(m_session.Sounds.OperRegSuccessEdit);
        return;
    }
    if (reply.ResultUnknown()) {
        ShowUnknownResult(reply, "удалены ли заменяемые операции; новые зарегистрированы"_w);
        return;
    }
    const bool partly = !reply.LinkFailed() && DeletePartlyFailed(reply.Answer);
    ShowFailure(reply, partly ? "Новые операции зарегистрированы, но удалены не все заменяемые: "
                                "в журнале остались и исходные операции, удалите их.\r\n\r\n"_w
                              : "Новые операции зарегистрированы, но исходные не удалены: в "
                                "журнале теперь и те, и другие, удалите исходные.\r\n\r\n"_w);
    Reload(kSentinelOperationKey);
    m_dispatcher.RefreshForms();
}

void OperationCommandButtons::Delete()
{
    if (!HaveEditor(true))
        return;
    const DeletePlan plan = PlanDelete(m_editor.CurrentGrid());
    if (!plan.Refusal.empty()) {
        m_session.Dialogs().ShowError(plan.Refusal);
        return;
    }
    if (!AskOldYear(OldYearQuestion("Удалить операции"_w, plan.Request)))
        return;
    if (!AskOperators("Вы уверены, что хотите удалить операцию? в количестве "_w +
                          std::to_string(plan.Count),
                      plan.Operators))
        return;
    m_dispatcher.Pages().SetCurrentOperationKey(kSentinelOperationKey);
    const LinkReply reply = m_editor.Requests().DeleteOperations(plan.Request, DateDir());
    if (reply.ResultUnknown()) {
        ShowUnknownResult(reply, "удалены ли помеченные операции"_w);
        return;
    }
    if (!reply.LinkFailed() && DeletePartlyFailed(reply.Answer))
        m_session.Dialogs().ShowErrorBox("Удалены не все помеченные операции:\r\n"_w +
                                         reply.Answer);
    m_dispatcher.ProcessServerAnswer(reply, 'D', "J");
    m_dispatcher.RefreshForms();
}

void OperationCommandButtons::Inverse()
{
    if (!m_editor.Grid())
        return;
    m_editor.CommitOpenEdit();
    m_editor.Rows().ChangeRows([](EntryGrid &g) {
        InverseMarks(g);
        return 0;
    });
}

} // namespace qdm
