// The tree of operation kinds as the server understands it: read from the
// very lines the client receives for "T", by the client's own rules (the
// level marks, the attribute lines that push a node's children one level
// deeper each, question nodes, amount marks, fields, hot keys), so that what
// the server checks registrations against is exactly what the client shows.
//
// Texts are Windows-1251. Node 0 is the root (the first line).
#pragma once

#include <string>
#include <vector>

namespace qdm::server {

struct KindNode {
    std::string caption;                 // as the client shows it
    std::string question;                // the question line of a question node, else ''
    std::vector<std::string> directives; // the question line's pieces, each "·" first
    bool amount = false;                 // operations of this kind carry an amount
    std::vector<std::string> fields;     // field names, upper case, before their first "·"
    bool multiline = false;              // the last field line held MULTILINE
    int fieldNumber = -1;                // the number of the last field line, -1 when none
    std::string hotKey;                  // the hot-key text, '' when none
    int parent = -1;
    int level = 0;
    std::vector<int> children;

    bool IsQuestion() const { return !question.empty(); }
    bool IsLeaf() const { return children.empty(); }
};

class KindTree {
public:
    // Reads the tree text (lines without their CR LF, the first line the
    // root's caption). False with a message when a node has no valid parent
    // or a kind has more than ten fields: the client would stop loading there.
    bool Read(const std::vector<std::string> &lines, std::string *error);

    const KindNode &Node(int i) const { return m_nodes[static_cast<std::size_t>(i)]; }
    int Size() const { return static_cast<int>(m_nodes.size()); }
    // The child of `parent` whose caption is `caption`; -1 when none.
    int Child(int parent, const std::string &caption) const;
    // The captions from level 1 down to `node`, joined by "·".
    std::string PathOf(int node) const;
    // The node whose path (captions from level 1, "·"-joined) is `path`; -1.
    int Find(const std::string &path) const;
    // The node an operation's path leads to: levels, and question pairs
    // written as an empty level, the question and its answer; -1 when a
    // level is not in the tree.
    int KindOfPath(const std::string &path) const;

private:
    std::vector<KindNode> m_nodes;
};

// The question text of a question line: "?", a number of one to three
// digits, a blank, the text, then "·" and more (the client's reading).
std::string QuestionTextOf(const std::string &line);

} // namespace qdm::server
