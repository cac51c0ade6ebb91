// The tool bar's commands on operations: New registers the editor's rows,
// Replace deletes the operations the editor shows and registers the edited
// rows in their place, Delete removes the rows marked for deletion, Inverse
// flips the marks. (The account commands behind the same buttons are
// journal/ui/AccountCommandButtons.h; journal/ui/ToolBarCommands.h chooses.)
//
// Nothing the user typed is lost without being told: a command that cannot
// run, or whose request fails, leaves the editor's rows as they were and
// says why. New whose text cannot be composed sends it empty, after the
// reason, and shows the server's answer; a refusal of the server to New is
// shown by the dispatcher, which reloads the journal. Replace composes its
// text before anything is sent, registers the
// edited rows, and deletes the originals only after that registration went
// through: no failure of either step can lose an operation. A delete that
// fails then leaves old and new in the journal and says so.
//
// The journal is reloaded through the answer dispatcher (letters O and D).
// A write whose answer never came (the link failed, or the user stopped the
// wait, after the request may have reached the server) is reported as of
// unknown result, never as failed; the rows stay, nothing is sent again, and
// the journal is reloaded once the server answers again, so the user sees
// whether it landed.
#pragma once

#include <QObject>
#include <chrono>
#include <string>
#include <vector>

namespace qdm {

class AnswerDispatcher;
class JournalReloads;
class OperationEditor;
class Session;
struct ComposedOperation;
struct LinkReply;

class OperationCommandButtons : public QObject {
    Q_OBJECT
public:
    // Reloads: the journal's, which reloads it after a write of unknown
    // result.
    OperationCommandButtons(OperationEditor &Editor, AnswerDispatcher &Dispatcher,
                            JournalReloads &Reloads, QObject *parent = nullptr);

    void New();
    void Replace();
    void Delete();
    void Inverse();

private:
    bool HaveEditor(bool ShowWhenMissing);
    bool Compose(ComposedOperation &Out);
    bool AskTakenDate();
    bool AskOldYear(const std::string &Question);
    bool AskOperators(const std::string &Question, const std::vector<std::string> &Operators);
    std::string DateDir() const;
    std::string PanelDir() const;
    void ShowFailure(const LinkReply &Reply, const std::string &Lead);
    void Reload(const std::string &Answer);
    bool ReplaceCheck(const std::string &CheckRequest);
    bool ReplaceRegister(const ComposedOperation &Text);
    void ReplaceDelete(const std::string &DeleteRequest);
    void ShowUnknownResult(const LinkReply &Reply, const std::string &What);

    OperationEditor &m_editor;
    AnswerDispatcher &m_dispatcher;
    JournalReloads &m_reloads;
    Session &m_session;
};

} // namespace qdm
