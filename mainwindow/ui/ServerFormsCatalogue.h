// The catalogue of server forms (`TForm1::ServerFormsTreeView`): which node
// is a form, and the form name it opens. The two handlers of the tree,
// `TForm1::ServerFormsTreeViewDblClick` and `TForm1::ServerFormsTreeViewChange`,
// are defined in ServerFormsCatalogue.cpp.
//
// A form node's text holds the form's name in its first 8 characters, then
// its caption. Group nodes have children; the group "Общие опpеделения:"
// (with a Latin "p") lists definitions, not forms; the top node is the
// catalogue's title.
#pragma once

#include <string>

class QTabWidget;
class QTreeWidgetItem;

namespace qdm {

// The form name of a node that opens a form: the first 8 characters of its
// text, trimmed. '' for no node, the top node, a group, or a child of the
// definitions group.
std::string ServerFormNameOfNode(const QTreeWidgetItem *Node);

// The name to ask for when the form already has an open page whose request
// is Hint: the text after "·R " up to its first blank, trimmed, so that the
// page's question answers go with it ("·R BALANS·" gives "BALANS·"). A hint
// that names no form that way gives Fallback, never a request without a name.
std::string ServerFormNameFromPageHint(const std::string &Hint, const std::string &Fallback);

// Marks the tabs of `PageControl` whose page caption equals Caption and
// clears the mark of all others; an empty Caption clears every mark.
void HighlightPagesWithCaption(QTabWidget *PageControl, const std::string &Caption);
bool PageTabHighlighted(const QTabWidget *PageControl, int Index);

} // namespace qdm
