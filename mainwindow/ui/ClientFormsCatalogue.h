// The catalogue of client forms (`TForm1::ClientFormsTreeView`): under its
// root "Формы на клиенте" one node per directory and one per form, kept
// sorted by text. A form node keeps its file's path (as the file system
// spells it) for the whole run; the form is read from there when it is
// opened. `TForm1::ShowClientForms` and `TForm1::ClientFormsTreeViewDblClick`
// are defined in ClientFormsCatalogue.cpp.
#pragma once

#include <string>

class QTreeWidgetItem;

namespace qdm {

// The file of a form node (UTF-8); '' for no node, the root and a
// directory.
std::string ClientFormFileOfNode(const QTreeWidgetItem *Node);

} // namespace qdm
