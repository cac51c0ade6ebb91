/*
 * Reads the tree of operation kinds from its indented text lines into a flat vector of nodes, node
 * 0 being the root, each node holding its parent index and its child indexes. Read passes over the
 * lines once, taking depth from leading level characters and keeping the last node of each depth
 * to find parents; lines that carry the attribute character change the most recent node instead of
 * adding one. Child, Find and KindOfPath then walk the tree by caption and PathOf walks back up,
 * the path forms writing a question pair as an empty token, the question and its answer.
 */
#include "server/KindTree.h"

#include "server/WireText.h"

#include <array>
#include <cstdlib>

namespace qdm::server {
namespace {

constexpr char kLevel = '\x11';
constexpr char kAttr = '\x10';
// Depths run 0 to 27, the indexes of the slot array Read keeps.
constexpr int kMaxDepth = 27;
// Read refuses a node's eleventh field line.
constexpr std::size_t kMaxFields = 10;

// The directives of a question line: from its first "·" on, cut into
// lines at CR, LF or CR LF; at most eight.
std::vector<std::string> DirectivesOf(const std::string &line)
{
    // The first piece starts with the dot itself. A CR LF ends one piece, while two bare breaks in
    // a row give an empty piece; a trailing piece without a break is kept only if it is not empty.
    std::vector<std::string> directives;
    const std::size_t dot = line.find(kDot);
    if (dot == std::string::npos)
        return directives;
    std::string piece;
    for (std::size_t i = dot; i < line.size() && directives.size() < 8; ++i) {
        const char c = line[i];
        if (c == '\r' || c == '\n') {
            directives.push_back(piece);
            piece.clear();
            if (c == '\r' && i + 1 < line.size() && line[i + 1] == '\n')
                ++i;
            continue;
        }
        piece += c;
    }
    if (!piece.empty() && directives.size() < 8)
        directives.push_back(piece);
    return directives;
}

void ReadField(KindNode &node, const std::string &line)
{
    // Each field line rewrites multiline and fieldNumber, so the node keeps the values of its last
    // field line.
    std::string t = UpperWin(Trim(line));
    node.multiline = false;
    if (const std::size_t m = t.find("MULTILINE"); m != std::string::npos) {
        // Ten characters go: the word and the one after it.
        t = Trim(t.erase(m, std::min<std::size_t>(10, t.size() - m)));
        node.multiline = true;
    }
    node.fieldNumber = -1;
    if (const std::size_t a = t.find(kDot); a != std::string::npos) {
        const std::size_t b = t.find(kDot, a + 1);
        if (b != std::string::npos) {
            // The text between the first two dots is the field number: "ACCOUNTS 50|51·2·" stores
            // "ACCOUNTS 50|51" with fieldNumber 2; a missing or non-numeric part gives -1.
            const std::string n = t.substr(a + 1, b - a - 1);
            char *end = nullptr;
            const long v = std::strtol(n.c_str(), &end, 10);
            if (!n.empty() && *end == '\0')
                node.fieldNumber = static_cast<int>(v);
        }
    }
    node.fields.push_back(Trim(t.substr(0, t.find(kDot))));
}

std::string DropWord(const std::string &s)
{
    const std::size_t blank = s.find(' ');
    // Empty when there is no blank; Read applies it twice to drop two words.
    return blank == std::string::npos ? std::string() : Trim(s.substr(blank));
}

} // namespace

std::string QuestionTextOf(const std::string &line)
{
    if (line.empty() || line[0] != '?')
        return "Err ? absent";
    // The text starts at the first blank at 1-based position 3, 4 or 5, else at position 6, and
    // ends at the first dot: in "?ab Склад·x" the blank at 4 gives "Склад".
    std::size_t i = 6; // 1-based
    for (std::size_t p : {3u, 4u, 5u})
        if (p <= line.size() && line[p - 1] == ' ') {
            i = p;
            break;
        }
    std::string text = i < line.size() ? Trim(line.substr(i - 1)) : line.substr(i - 1, 1);
    return text.substr(0, text.find(kDot));
}

bool KindTree::Read(const std::vector<std::string> &lines, std::string *error)
{
    m_nodes.clear();
    if (lines.empty()) {
        if (error)
            *error = "the tree has no root line";
        return false;
    }
    m_nodes.push_back({});
    m_nodes[0].caption = lines[0];
    // slots[d] is the index of the last node read at depth d; unset slots hold 0, the root.
    std::array<int, kMaxDepth + 1> slots{};
    // k counts the attribute lines since the last node, each of which takes one extra indent
    // level.
    int lastLevel = 0, k = 0, current = 0;
    auto fail = [&](const std::string &why, std::size_t i) {
        if (error)
            *error = "tree line " + std::to_string(i + 1) + ": " + why;
        return false;
    };
    for (std::size_t i = 1; i < lines.size() && !lines[i].empty(); ++i) {
        const std::string &raw = lines[i];
        int depth = 0;
        while (depth < static_cast<int>(raw.size()) &&
               raw[static_cast<std::size_t>(depth)] == kLevel)
            ++depth;
        // A line no deeper than the last node starts afresh, so no attribute indent is subtracted.
        if (depth <= lastLevel)
            k = 0;
        std::string line;
        for (char c : raw)
            if (c != kLevel)
                line += c;
        // A "NULL" line adds nothing, but it has already reset k.
        if (UpperWin(line) == "NULL")
            continue;
        const bool attribute = line.find(kAttr) != std::string::npos;
        if (attribute) {
            ++k;
        } else {
            // The indents of attribute lines are subtracted: a node at depth 1, one attribute line
            // at depth 2, then a node at depth 3 gives parentSlot 3 - 1 - 1 = 1, the first node.
            const int parentSlot = depth - 1 - k;
            if (parentSlot < 0 || parentSlot > kMaxDepth || depth > kMaxDepth)
                return fail("a node without a valid parent", i);
            KindNode node;
            node.caption = line[0] == '?' ? QuestionTextOf(line) : line;
            node.parent = slots[static_cast<std::size_t>(parentSlot)];
            node.level = Node(node.parent).level + 1;
            current = Size();
            m_nodes[static_cast<std::size_t>(node.parent)].children.push_back(current);
            m_nodes.push_back(std::move(node));
            slots[static_cast<std::size_t>(depth)] = current;
            lastLevel = depth;
            k = 0;
            // A question node goes on to the attribute branch below, which also stores its
            // question and directives.
            if (line.find('?') == std::string::npos)
                continue;
        }
        KindNode &node = m_nodes[static_cast<std::size_t>(current)];
        // The checks run in order, so a line with "$" sets the amount flag even if it would also
        // pass a later test.
        if (line.find('$') != std::string::npos) {
            node.amount = true;
        } else if (line == std::string(1, kAttr)) {
            node.amount = false;
        } else if (line[0] == '?') {
            node.question = line.size() > 1 && line[1] != ' ' ? "? " + line.substr(1) : line;
            node.directives = DirectivesOf(line);
        } else if (line.find(std::string(2, kAttr)) != std::string::npos) {
            // The hot key is the trimmed line without its first two words, at most 255 characters.
            node.hotKey = DropWord(DropWord(Trim(line))).substr(0, 255);
        } else {
            if (node.fields.size() >= kMaxFields)
                return fail("more than ten fields", i);
            ReadField(node, line);
        }
    }
    return true;
}

int KindTree::Child(int parent, const std::string &caption) const
{
    // The first child with an exactly equal caption wins; -1 when none matches.
    for (int c : Node(parent).children)
        if (Node(c).caption == caption)
            return c;
    return -1;
}

std::string KindTree::PathOf(int node) const
{
    std::string path;
    // The root's caption is left out; captions are joined with dots from the top down.
    for (int n = node; n > 0; n = Node(n).parent)
        path = Node(n).caption + (path.empty() ? "" : kDot + path);
    return path;
}

// Expects captions only, with no question pairs; -1 as soon as a level has no such child.
int KindTree::Find(const std::string &path) const
{
    int node = 0;
    for (const std::string &caption : SplitAll(path, kDot)) {
        node = Child(node, caption);
        if (node < 0)
            return -1;
    }
    return node;
}

int KindTree::KindOfPath(const std::string &path) const
{
    const std::vector<std::string> tokens = SplitAll(path, kDot);
    int node = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // The question caption is looked up as a child and its answer is skipped:
        // "Касса··Подотчетное лицо [СОТР]·X·Выдача под отчет" goes Касса, then the question node,
        // then Выдача под отчет under it. An empty last token gives -1.
        if (tokens[i].empty()) { // a question pair: the question, then its answer
            if (i + 1 >= tokens.size())
                return -1;
            node = Child(node, tokens[++i]);
            ++i;
        } else {
            node = Child(node, tokens[i]);
        }
        if (node < 0)
            return -1;
    }
    return node;
}

} // namespace qdm::server
