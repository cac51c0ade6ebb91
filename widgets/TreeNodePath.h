// Tree nodes: a node of the tree of operation kinds by its path, the path of
// a node, a node by a part of its text.
#pragma once

#include <string>

class QTreeWidget;
class QTreeWidgetItem;

namespace qdm {

// The node of Tree (the main window's tree of operation kinds, `TreeView1`)
// that a "·"-separated path names: the first field is skipped, each further
// level is sought among the children of the last node matched. The deepest
// node matched; none when the first level fails.
QTreeWidgetItem *FindTreeNodeByPath(const std::string &Path, QTreeWidget *Tree);
// Selects the first node of Tree, in the tree's overall order, whose text
// contains Text; nothing happens when none does.
void SelectNodeContaining(QTreeWidget *Tree, const std::string &Text);
// The texts of the node's ancestors below the top level and of the node,
// joined with "ъ" and trimmed.
std::string NodePath(const QTreeWidgetItem *Node);

} // namespace qdm
