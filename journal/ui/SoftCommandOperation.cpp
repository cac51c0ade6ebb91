/*
 * Runs the soft command "O": parses the line against the present tree with the session's defaults
 * and records its trimmed key as the current operation key. The key is recorded even when no node
 * matches the line's path and the error box appears instead of the editor.
 */
#include "journal/ui/SoftCommandOperation.h"

#include "core/Session.h"
#include "core/TextPieces.h"
#include "journal/OperationLine.h"
#include "journal/OperationRequests.h"
#include "journal/ui/OperationEditor.h"
#include "journal/ui/OperationTreeView.h"
#include "pages/OpenPages.h"

namespace qdm {

void OpenSoftCommandOperation(Session &S, OpenPages &Pages, const OperationTreeView &Tree,
                              OperationEditor &Editor, const std::string &Line)
{
    const ParsedOperation p = ParseOperationLine(Line, Tree.Tree().get(), OperationDefaultsOf(S));
    Pages.SetCurrentOperationKey(TrimCopy(p.Rec.Key));
    if (!Tree.FindNodeByPath(Line)) {
        S.Dialogs().ShowErrorBox("Command O is wrong");
        return;
    }
    Editor.OpenOperation({Line});
}

} // namespace qdm
