#include "journal/OperationTreeLoader.h"

#include "core/CLocaleNumbers.h"
#include "core/DebugLog.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"

#include <array>
#include <string_view>

namespace qdm {

namespace {

constexpr char kLevelMark = '\x11';
constexpr char kAttributeMark = '\x10';
constexpr int kParentSlots = 28; // levels 0 to 27
constexpr size_t kFieldSlots = 10;
constexpr size_t kHotKeyLength = 255;

// The text between the first two "·" read as an integer; -1 when there is
// no such pair or the text is not an integer.
std::int32_t NumberBetweenDots(const std::string &s)
{
    const size_t first = s.find(kDot);
    if (first == std::string::npos)
        return -1;
    const size_t second = s.find(kDot, first + 1);
    if (second == std::string::npos)
        return -1;
    return IntegerOfText(std::string_view(s).substr(first + 1, second - first - 1)).value_or(-1);
}

// The load's working state: the parent slots, the level of the last node
// line, the attribute count k and the field index f.
class TreeReader {
public:
    explicit TreeReader(TreeLoadResult &r) : m_r(r) {}

    void Start(const std::string &rootCaption);
    // False when the load has to end at this line (m_r.ErrorText says why).
    bool Line(std::string line);

private:
    bool NodeLine(const std::string &line, int depth);
    bool Attribute(std::string line);
    void HotKeyLine(const std::string &line);
    bool FieldLine(const std::string &line);

    TreeLoadResult &m_r;
    std::array<OperationTreeNode *, kParentSlots> m_slots{};
    OperationTreeNode *m_hotKeys = nullptr;
    std::shared_ptr<TLeaf> m_record;
    int m_lastLevel = 0;
    int m_k = 0;
    size_t m_f = 0;
};

void TreeReader::Start(const std::string &rootCaption)
{
    m_record = std::make_shared<TLeaf>();
    OperationTreeNode *root = m_r.Tree.AddTopLevel(rootCaption, m_record);
    root->ImageIndex = kTreeImageRoot;
    m_slots[0] = root;
    m_hotKeys = m_r.Tree.AddTopLevel("Горячие клавиши"_w, m_record);
    m_hotKeys->ImageIndex = kTreeImageHotKeys;
}

bool TreeReader::Line(std::string line)
{
    const int depth = TreeLevel(line);
    if (depth <= m_lastLevel) {
        m_k = 0;
        m_f = 0;
    }
    line = RemoveChar(kLevelMark, line);
    if (UpperCaseLatin(line) == "NULL")
        return true;
    if (line.find(kAttributeMark) != std::string::npos) {
        ++m_k;
        return Attribute(std::move(line));
    }
    return NodeLine(line, depth);
}

bool TreeReader::NodeLine(const std::string &line, int depth)
{
    m_record = std::make_shared<TLeaf>();
    const int slot = depth - 1 - m_k;
    if (slot < 0 || slot >= kParentSlots) {
        m_r.ErrorText = "Error adding " + line + "to the tree";
        return false;
    }
    OperationTreeNode *parent = m_slots[static_cast<size_t>(slot)];
    m_lastLevel = depth;
    m_k = 0;
    m_f = 0;
    if (!parent) {
        // No node of the parent's level: the line and its attributes are
        // left out, and so are its children (its own slot is emptied).
        m_r.Warnings.push_back("Строка дерева без узла верхнего уровня пропущена: "_w + line);
        if (depth < kParentSlots)
            m_slots[static_cast<size_t>(depth)] = nullptr;
        return true;
    }
    OperationTreeNode *node = parent->AddChild(QuestionOrText(line), m_record);
    if (depth > 1)
        node->ImageIndex = kTreeImageDeeper;
    if (depth >= kParentSlots) {
        m_r.ErrorText = "Error adding " + line + "to the tree";
        return false;
    }
    m_slots[static_cast<size_t>(depth)] = node;
    if (!line.empty() && line[0] == '?')
        return Attribute(line);
    return true;
}

bool TreeReader::Attribute(std::string line)
{
    if (line.find('$') != std::string::npos) {
        m_record->AmountFlag = 1;
    } else if (line == std::string(1, kAttributeMark)) {
        m_record->AmountFlag = 0;
    } else if (!line.empty() && line[0] == '?') {
        if (line.size() < 2 || line[1] != ' ')
            line.insert(1, 1, ' ');
        SplitAfterDot(line, m_record->Specs);
        m_record->Info[1] = std::move(line);
    } else if (line.find(std::string(2, kAttributeMark)) != std::string::npos) {
        HotKeyLine(line);
    } else {
        return FieldLine(line);
    }
    return true;
}

void TreeReader::HotKeyLine(const std::string &line)
{
    std::string text = TrimCopy(line);
    std::string word;
    Fetch(text, " ", word);
    text = TrimCopy(text);
    Fetch(text, " ", word);
    text = TrimCopy(text);
    if (text.size() > kHotKeyLength)
        text.resize(kHotKeyLength);
    m_record->HotKeyTarget = text;
    if (text.size() > m_r.LongestHotKey.size())
        m_r.LongestHotKey = text;
    m_hotKeys->AddChild(std::move(text), nullptr);
}

// False at a field past the node's ten slots: the load ends there, the
// ten fields kept.
bool TreeReader::FieldLine(const std::string &line)
{
    ++m_f;
    if (m_f > kFieldSlots) {
        m_r.ErrorText = "Ошибка загрузки дерева видов операций: у вида операции больше десяти "
                        "полей. Лишнее поле: "_w +
                        TrimCopy(RemoveChar(kAttributeMark, line));
        return false;
    }
    std::string s = UpperCaseWin(TrimCopy(line));
    m_record->Multiline = 0;
    const size_t p = s.find("MULTILINE");
    if (p != std::string::npos) {
        s.erase(p, 10); // the word and the one character after it
        s = TrimCopy(s);
        m_record->Multiline = 1;
    }
    m_record->FieldNumber = NumberBetweenDots(s);
    m_record->Fields[m_f - 1] = TrimCopy(TextBefore(s, std::string(1, kDot)));
    return true;
}

// The next CRLF-terminated line of text from pos; false at the end.
bool NextLine(const std::string &text, size_t &pos, std::string &line)
{
    if (pos >= text.size())
        return false;
    const size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
        line = text.substr(pos);
        pos = text.size();
    } else {
        line = text.substr(pos, end - pos);
        pos = end + 2;
    }
    return true;
}

} // namespace

int TreeLevel(const std::string &Line)
{
    int n = 0;
    while (static_cast<size_t>(n) < Line.size() && Line[static_cast<size_t>(n)] == kLevelMark)
        ++n;
    return n;
}

TreeLoadResult LoadOperationTree(const std::string &Answer)
{
    TreeLoadResult r;
    size_t pos = 0;
    std::string line;
    if (!NextLine(Answer, pos, line)) {
        r.ErrorText = "Дерево видов операций не получено: пустой ответ сервера."_w;
        return r;
    }
    TreeReader reader(r);
    reader.Start(line);
    // The second line is always examined: an empty one is a node of level 0,
    // which has no parent, and ends the load with an error. After it the
    // tree ends at the first empty line or at the end of the text.
    for (bool second = true; NextLine(Answer, pos, line) && (second || !line.empty());
         second = false)
        if (!reader.Line(std::move(line)))
            return r;
    r.Ok = true;
    r.StatusText = "Дерево загружено."_w;
    return r;
}

void LogTreeLoadWarnings(const TreeLoadResult &Result)
{
    for (const std::string &w : Result.Warnings)
        DebugLog(w);
}

} // namespace qdm
