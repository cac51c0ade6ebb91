#include "journal/OperationTree.h"

#include "core/TextPieces.h"

namespace qdm {

namespace {

// The length a question level's text is compared on.
constexpr unsigned char kCodedLevelLength = 9;

bool MatchesSegment(const std::string &text, const std::string &segment, unsigned char len)
{
    // A question level compares the first 9 characters of both texts: the
    // pair carries the whole question, the node its text.
    if (len == kCodedLevelLength)
        return text.compare(0, len, segment, 0, len) == 0;
    return text.compare(0, len, segment) == 0;
}

const OperationTreeNode *ChildMatching(const OperationTreeNode &node, const std::string &segment,
                                       unsigned char len)
{
    for (const auto &c : node.Children)
        if (MatchesSegment(c->Text, segment, len))
            return c.get();
    return nullptr;
}

} // namespace

OperationTreeNode *OperationTreeNode::AddChild(std::string text, std::shared_ptr<TLeaf> record)
{
    auto node = std::make_unique<OperationTreeNode>();
    node->Text = std::move(text);
    node->Level = Level + 1;
    node->Parent = this;
    node->Record = std::move(record);
    Children.push_back(std::move(node));
    return Children.back().get();
}

OperationTreeNode *OperationTree::AddTopLevel(std::string text, std::shared_ptr<TLeaf> record)
{
    auto node = std::make_unique<OperationTreeNode>();
    node->Text = std::move(text);
    node->Record = std::move(record);
    m_top.push_back(std::move(node));
    return m_top.back().get();
}

const OperationTreeNode *FindTreeNodeByPath(const OperationTree &Tree, const std::string &Path)
{
    const OperationTreeNode *current = Tree.Root();
    if (!current)
        return nullptr;
    // The first field (an operation line's head, or the root's name) is
    // skipped up to, not including, the "·" after it: a question level right
    // after it keeps its "··".
    std::string rest = Path;
    if (!rest.empty() && rest[0] == kDot)
        rest.erase(0, 1);
    const size_t afterFirst = rest.find(kDot);
    rest.erase(0, afterFirst == std::string::npos ? rest.size() : afterFirst);
    const OperationTreeNode *found = nullptr;
    while (!rest.empty()) {
        unsigned char len = 255;
        std::string segment;
        const size_t before = rest.size();
        NextPathSegment(rest, len, segment);
        if (rest.size() == before)
            break; // a last level without "·" after it is not a level
        const OperationTreeNode *child = ChildMatching(*current, segment, len);
        if (!child)
            break;
        found = current = child;
    }
    return found;
}

const OperationTreeNode *FindNodeByTexts(const OperationTree &Tree,
                                         const std::vector<std::string> &Texts)
{
    const OperationTreeNode *current = Tree.Root();
    if (!current || Texts.empty())
        return nullptr;
    for (const std::string &text : Texts) {
        const OperationTreeNode *next = nullptr;
        for (const auto &c : current->Children)
            if (c->Text == text) {
                next = c.get();
                break;
            }
        if (!next)
            return nullptr;
        current = next;
    }
    return current;
}

const OperationTreeNode *FindHotKeyTarget(const OperationTree &Tree, const std::string &Text)
{
    const OperationTreeNode *found = nullptr;
    Tree.ForEach([&](const OperationTreeNode &n) {
        if (!found && n.Record && n.Record->HotKeyTarget == Text)
            found = &n;
    });
    return found;
}

std::string StripMultilineKeyword(const std::string &S)
{
    std::string up = UpperCaseWin(S);
    const size_t p = up.find("MULTILINE");
    if (p != std::string::npos)
        up.erase(p);
    return TrimCopy(up);
}

} // namespace qdm
