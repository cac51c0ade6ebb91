// The soft command "O " + operation line (a function button of a form page):
// the operation opened in the operation editor on the kind its path names.
#pragma once

#include <string>

namespace qdm {

class OpenPages;
class OperationEditor;
class OperationTreeView;
class Session;

// The journal page's `CurrentOperationKey` := the line's key; the error box
// "Command O is wrong" when the tree has no node for the line's path, else
// the editor opens the line (`OperationEditor::OpenOperation`).
void OpenSoftCommandOperation(Session &S, OpenPages &Pages, const OperationTreeView &Tree,
                              OperationEditor &Editor, const std::string &Line);

} // namespace qdm
