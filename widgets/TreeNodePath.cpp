/*
 * Converts between nodes of a QTreeWidget and Windows-1251 text paths: finding a node by a
 * "·"-separated path, selecting the first node whose text contains a string, and building a node's
 * "ъ"-joined path.
 */
#include "widgets/TreeNodePath.h"

#include "core/TextPieces.h"
#include "core/Win1251.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace qdm {

QTreeWidgetItem *FindTreeNodeByPath(const std::string &Path, QTreeWidget *Tree)
{
    QTreeWidget *tree = Tree;
    if (!tree || tree->topLevelItemCount() == 0)
        return nullptr;
    // Drops an optional leading "·" and then the first field, so "·A·B·C·" becomes "B·C·", and B
    // is sought among the children of the first top-level item.
    std::string path = Path;
    if (!path.empty() && path[0] == '\xB7')
        path.erase(0, 1);
    const std::size_t firstDot = path.find('\xB7');
    path = firstDot == std::string::npos ? std::string() : path.substr(firstDot + 1);
    QTreeWidgetItem *current = tree->topLevelItem(0);
    QTreeWidgetItem *result = nullptr;
    while (!path.empty()) {
        unsigned char len = 255;
        std::string segment;
        NextPathSegment(path, len, segment);
        if (segment.empty())
            break; // a last level without a closing "·" is never read
        QTreeWidgetItem *match = nullptr;
        for (int i = 0; i < current->childCount() && !match; ++i) {
            const std::string text = QStringToWin(current->child(i)->text(0));
            // Only the first len characters of each child's text are compared, with len as
            // NextPathSegment leaves it.
            if (text.substr(0, len) == segment)
                match = current->child(i);
        }
        if (!match)
            break;
        // When a later level fails, the deepest node matched so far is returned, and nullptr if no
        // level matched.
        result = current = match;
    }
    return result;
}

void SelectNodeContaining(QTreeWidget *Tree, const std::string &Text)
{
    if (!Tree)
        return;
    const QString wanted = WinToQString(Text);
    // The iterator visits the nodes in pre-order, so the earliest matching node in the tree's
    // order is selected.
    for (QTreeWidgetItemIterator it(Tree); *it; ++it) {
        if ((*it)->text(0).contains(wanted)) {
            Tree->setCurrentItem(*it);
            return;
        }
    }
}

std::string NodePath(const QTreeWidgetItem *Node)
{
    if (!Node)
        return {};
    std::string path = QStringToWin(Node->text(0));
    // The loop stops before the top-level ancestor, so for Root>A>B the path is "AъB".
    for (const QTreeWidgetItem *n = Node->parent(); n && n->parent(); n = n->parent())
        path = QStringToWin(n->text(0)) + "ъ"_w + path;
    return QStringToWin(WinToQString(path).trimmed());
}

} // namespace qdm
