// The tree of operation kinds as a plain model: nodes with their captions,
// images and records (`TLeaf`), and the lookups on it.
//
// `TreeView1` shows this tree through an item model
// (journal/OperationTreeModel.h), and the tree itself is the one source of
// the records: the editor, the journal and the composition look nodes up
// here, never through the view. A reload replaces the whole tree, so a bare
// pointer to a node is valid only until the next load; code that keeps one
// across events keeps an `OperationNodeRef` or the path.
//
// Texts are Windows-1251.
#pragma once

#include "core/TSmallArrayOfStrings.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qdm {

// The data record of one node of the tree.
struct TLeaf {
    // 1 when operations of this kind carry an amount ("Сумма" column).
    std::uint8_t AmountFlag = 0;
    // Info[1] is the node's question line ("? " + number + text + directives);
    // Info[0] stays empty.
    std::array<std::string, 2> Info;
    // Field lines in order: upper-cased, cut before "·", trimmed.
    std::array<std::string, 10> Fields;
    // The hot-key text that stands for this node (at most 255 characters).
    std::string HotKeyTarget;
    // Of the node's last field line: "MULTILINE" held, and the number
    // between its first two "·" (-1 when none).
    std::uint8_t Multiline = 0;
    std::int32_t FieldNumber = 0;
    // The question line from its first "·" on, split into lines.
    TSmallArrayOfStrings Specs;
};

inline constexpr int kTreeImageLevelOne = 0;
inline constexpr int kTreeImageDeeper = 1;
inline constexpr int kTreeImageHotKeys = 2;
inline constexpr int kTreeImageRoot = 3;

struct OperationTreeNode {
    std::string Text;
    int ImageIndex = 0;
    int Level = 0; // 0 for the two top-level nodes
    OperationTreeNode *Parent = nullptr;
    std::vector<std::unique_ptr<OperationTreeNode>> Children;
    // Shared by the two top-level nodes; null for hot-key entries.
    std::shared_ptr<TLeaf> Record;

    OperationTreeNode *AddChild(std::string text, std::shared_ptr<TLeaf> record);
};

class OperationTree {
public:
    bool empty() const { return m_top.empty(); }
    // The root of the chart (the first top-level node); null when empty.
    const OperationTreeNode *Root() const { return m_top.empty() ? nullptr : m_top[0].get(); }
    // "Горячие клавиши"; null when the tree has no such node.
    const OperationTreeNode *HotKeys() const { return m_top.size() < 2 ? nullptr : m_top[1].get(); }
    const std::vector<std::unique_ptr<OperationTreeNode>> &TopLevel() const { return m_top; }

    OperationTreeNode *AddTopLevel(std::string text, std::shared_ptr<TLeaf> record);

    // Every node in tree order (depth first, parents before children).
    template <class F> void ForEach(F &&f) const
    {
        for (const auto &n : m_top)
            Visit(*n, f);
    }

private:
    template <class F> static void Visit(const OperationTreeNode &n, F &f)
    {
        f(n);
        for (const auto &c : n.Children)
            Visit(*c, f);
    }

    std::vector<std::unique_ptr<OperationTreeNode>> m_top;
};

// A node that stays valid as long as it is held: it shares the ownership of
// the whole tree it belongs to (an aliasing shared_ptr), so a reload that
// replaces the tree frees the old one only when the last reference goes.
// Windows that keep a node between events keep one of these.
using OperationNodeRef = std::shared_ptr<const OperationTreeNode>;

// Node (a node of *Tree) as a reference that keeps Tree alive; null when
// either is null.
inline OperationNodeRef NodeRefOf(const std::shared_ptr<const OperationTree> &Tree,
                                  const OperationTreeNode *Node)
{
    return Tree && Node ? OperationNodeRef(Tree, Node) : nullptr;
}

// The node that a "·"-separated path leads to. The path's first field (an
// operation line's head, or the root's name) is skipped (a question level
// right after it stays one); then level by level
// the first child of the current node (starting at the root) whose text
// matches is taken: a plain level compares the text's first 255 characters,
// a question level ("··" + question + "·" + answer) the first 9 characters
// of the question and of the node's text. The deepest node matched; null
// when the first level matches nothing or the tree is empty.
const OperationTreeNode *FindTreeNodeByPath(const OperationTree &Tree, const std::string &Path);

// The node reached by following exactly these texts from the root (level 1
// first); null when any level is missing.
const OperationTreeNode *FindNodeByTexts(const OperationTree &Tree,
                                         const std::vector<std::string> &Texts);

// The first node, in tree order, whose record's `HotKeyTarget` is Text: the
// node that a hot-key entry stands for. Null when none.
const OperationTreeNode *FindHotKeyTarget(const OperationTree &Tree, const std::string &Text);

// S upper-cased (Cyrillic included), cut before "MULTILINE" when it holds
// that word, and trimmed: a field's name as columns and lines match it.
std::string StripMultilineKeyword(const std::string &S);

} // namespace qdm
