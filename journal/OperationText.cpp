/*
 * Turns the operation editor's state and its entry grid into registration text.
 * ComposeOperationText finds the kind node by its path texts, checks the date and the comment,
 * then lets one Composer build each row that is not marked for deletion. The Composer reads the
 * row's amount, then the path: the kind's ancestors as question pairs or plain level texts,
 * followed by its field values. Composer keeps a message from its first refusal; every step checks
 * it and returns '' once it is set, and the caller then refuses the whole text.
 */
#include "journal/OperationText.h"

#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "journal/OperationLine.h"

namespace qdm {

namespace {

std::string FirstWord(const std::string &s)
{
    return TextBefore(s, " ");
}

// A character that would split the request's lines or shift its fields.
bool IsSeparatorChar(char c)
{
    // Tab counts as a separator here, unlike in CheckedComment.
    return c == kDot || c == kFieldMark || static_cast<unsigned char>(c) < 32;
}

bool HoldsSeparator(const std::string &s)
{
    for (char c : s)
        if (IsSeparatorChar(c))
            return true;
    return false;
}

std::string BadCharMessage(const std::string &heading, int row)
{
    // The heading comes from grid row 0 of the cell's column, and row is the grid row number.
    return "В ячейке «"_w + heading + "» строки "_w + std::to_string(row) +
           " недопустимый символ: знак «·», перевод строки и символ с кодом 127 "
           "разделяют поля операции."_w;
}

// One entry row at a time; `Fail` keeps the first refusal.
class Composer {
public:
    // The references to the kind and the grid must outlive the Composer.
    Composer(const OperationTreeNode &kind, const EntryGrid &grid) : m_kind(kind), m_grid(grid) {}

    // The path of row r (grid row), or '' after a refusal.
    std::string Answers(int r);
    std::string Amount(int r);
    const std::string &Message() const { return m_message; }

private:
    std::string QuestionPiece(const OperationTreeNode &n, int r);
    std::string FieldPiece(const std::string &field, int r);
    bool Fail(std::string message)
    {
        m_message = std::move(message);
        return false;
    }
    bool CheckSent(const std::string &text, int column, int r);

    const OperationTreeNode &m_kind;
    const EntryGrid &m_grid;
    std::string m_message;
};

bool Composer::CheckSent(const std::string &text, int column, int r)
{
    if (!HoldsSeparator(text))
        return true;
    return Fail(BadCharMessage(m_grid.Cell(column, 0), r));
}

std::string Composer::Amount(int r)
{
    // '' means a kind without amount; only a leaf whose AmountFlag is 1 reads one.
    if (!m_kind.Record || m_kind.Record->AmountFlag != 1)
        return {};
    // Column 0 holds row marks, so the search starts at 1; the first column with the amount
    // heading is used.
    for (size_t c = 1; c < m_grid.Columns.size(); ++c) {
        if (m_grid.Columns[c].Heading != "Сумма"_w)
            continue;
        const std::string amount = TrimCopy(m_grid.Cell(static_cast<int>(c), r));
        if (!CheckSent(amount, static_cast<int>(c), r))
            return {};
        // The amount is the last word of the line's head: from "1 250.00"
        // the server would read 250.00, another amount than the one typed.
        if (amount.find(' ') != std::string::npos)
            Fail("Сумма «"_w + amount + "» в строке "_w + std::to_string(r) +
                 " содержит пробел: сервер прочтет только ее последнюю часть. Уберите пробелы "
                 "из суммы."_w);
        // After a space refusal the amount is still returned, but the caller checks Message next
        // and discards it.
        return amount;
    }
    return {};
}

std::string Composer::QuestionPiece(const OperationTreeNode &n, int r)
{
    // The matching column is the last one whose record key equals these first characters, because
    // the loop does not break; FieldPiece takes the first match instead.
    const std::string key = n.Text.substr(0, kQuestionKeyLength);
    std::string value;
    int column = 0;
    for (size_t c = 1; c < m_grid.Columns.size(); ++c) {
        const auto &rec = m_grid.Columns[c].Record;
        if (rec && rec->Key == key) {
            // Only the first word of the trimmed cell is sent: "abc def" gives "abc".
            value = FirstWord(TrimCopy(m_grid.Cell(static_cast<int>(c), r)));
            column = static_cast<int>(c);
        }
    }
    if (value.empty()) {
        Fail("Ответ на вопрос "_w + key + " не найден."_w);
        return {};
    }
    if (!CheckSent(value, column, r))
        return {};
    // Gives "··question·answer": an empty token, the question, then the answer, as the line format
    // pairs them.
    return std::string(2, kDot) + QuestionText(n.Record->Info[1]) + kDot + value;
}

std::string Composer::FieldPiece(const std::string &field, int r)
{
    std::string name = field;
    // The search is case-sensitive; "NOTE MULTILINE" gives "NOTE".
    if (const size_t p = name.find("MULTILINE"); p != std::string::npos)
        name = TrimCopy(name.substr(0, p));
    // This placeholder is kept when no column matches, so only an empty cell of a found column
    // refuses; otherwise the placeholder's first word is sent.
    std::string value = "---...---";
    int column = 0;
    for (size_t c = 1; c < m_grid.Columns.size(); ++c) {
        const auto &rec = m_grid.Columns[c].Record;
        if (rec && rec->Key == name) {
            value = TrimCopy(m_grid.Cell(static_cast<int>(c), r));
            column = static_cast<int>(c);
            break;
        }
    }
    if (value.empty()) {
        Fail("Ответ на вопрос "_w + name + " не найден."_w);
        return {};
    }
    const std::string word = FirstWord(value);
    if (!CheckSent(word, column, r))
        return {};
    return std::string(1, kDot) + kFieldMark + word;
}

std::string Composer::Answers(int r)
{
    std::string answers;
    // Walks from the kind upward and stops at a node without Parent, which is not written; each
    // piece is prepended, so level 1 comes first.
    for (const OperationTreeNode *n = &m_kind; n && n->Parent; n = n->Parent) {
        std::string piece;
        if (n->Record && !n->Record->Info[1].empty())
            piece = QuestionPiece(*n, r);
        else
            piece = kDot + n->Text;
        if (!m_message.empty())
            return {};
        answers = piece + answers;
    }
    // Fields follow the path in the kind's order, and empty entries are skipped. Record is not
    // null here, because ComposeOperationText refuses such a kind.
    for (const std::string &field : m_kind.Record->Fields) {
        if (field.empty())
            continue;
        answers += FieldPiece(field, r);
        if (!m_message.empty())
            return {};
    }
    return answers;
}

ComposedOperation Refused(std::string message)
{
    ComposedOperation c;
    c.Status = ComposeStatus::Refused;
    c.Message = std::move(message);
    return c;
}

// The comment as it travels, or a refusal message in `message`.
std::string CheckedComment(const std::string &typed, std::string &message)
{
    // Line breaks become "&D&A" before the check, so CR and LF pass; tab passes too, while the
    // dot, the field mark and other control characters refuse.
    const std::string comment = TravellingComment(typed);
    for (char c : comment)
        if (c == kDot || c == kFieldMark || (static_cast<unsigned char>(c) < 32 && c != '\t')) {
            message = "В комментарии недопустимый символ: знак «·» и символ с кодом 127 "
                      "разделяют поля операции."_w;
            return {};
        }
    return comment;
}

std::string CommentPiece(const std::string &comment, size_t n)
{
    // Piece n covers characters 25n to 25n+24. A 60-character comment gives pieces of 25, 25 and
    // 10 characters, and a fourth line gets ''.
    const size_t from = kCommentPieceLength * n;
    return from < comment.size() ? comment.substr(from, kCommentPieceLength) : std::string();
}

} // namespace

std::string TravellingComment(const std::string &Comment)
{
    std::string out;
    out.reserve(Comment.size());
    for (size_t i = 0; i < Comment.size(); ++i) {
        const char c = Comment[i];
        if (c == '\r' || c == '\n') {
            out += "&D&A";
            // A CRLF pair is one break: "a\r\nb" gives "a&D&Ab", while "a\n\rb" gives two breaks.
            if (c == '\r' && i + 1 < Comment.size() && Comment[i + 1] == '\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

ComposedOperation ComposeOperationText(const OperationTree &Tree,
                                       const OperationEditorState &Editor, const EntryGrid &Grid)
{
    // Matching is by exact node texts; a kind not found, or a node without a leaf record, refuses
    // the text.
    const OperationTreeNode *kind = FindNodeByTexts(Tree, Editor.KindPath);
    if (!kind || !kind->Record)
        return Refused("Вид операции не найден в дереве видов операций (дерево загружено заново?). "
                       "Откройте операцию снова."_w);
    if (!Editor.Date.ok())
        return Refused("Неверная дата операции."_w);
    std::string message;
    const std::string comment = CheckedComment(Editor.Comment, message);
    if (!message.empty())
        return Refused(message);
    const int day = static_cast<int>(static_cast<unsigned>(Editor.Date.day()));
    const int month = static_cast<int>(static_cast<unsigned>(Editor.Date.month()));
    ComposedOperation result;
    Composer composer(*kind, Grid);
    std::string lines;
    size_t n = 0;
    for (size_t i = 0; i < Grid.Rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        // The old mark is stored first and replaced with the row number only when the row is sent;
        // data rows start at 1 because row 0 holds the headings.
        result.RowMarks.push_back(Grid.Cell(0, r));
        if (Grid.Cell(0, r) == kDeletionMark)
            continue;
        result.RowMarks.back() = std::to_string(r);
        // Amount runs before the path; if it refused, Answers is skipped.
        OperationLineParts parts{Editor.Position, day, month, composer.Amount(r), {}, {}};
        if (composer.Message().empty())
            parts.Path = composer.Answers(r);
        if (!composer.Message().empty())
            return Refused(composer.Message());
        // n counts only the lines sent, so the comment's pieces skip deleted rows.
        parts.CommentPiece = CommentPiece(comment, n++);
        lines += ComposeOperationLine(parts) + "\r\n";
    }
    // Several rows all marked "X" still make the group's two brace lines;
    // one row marked "X", or none, makes no text at all.
    if (n == 0 && Grid.Rows.size() < 2) {
        result.Status = ComposeStatus::Empty;
        // With Empty the marks are cleared, so the grid keeps its column 0 as it was.
        result.RowMarks.clear();
        result.Message = Grid.Rows.empty()
                             ? "Нет строк для регистрации."_w
                             : "Нет строк для регистрации: строка помечена на удаление."_w;
        return result;
    }
    // The comment travels 25 characters to a line: what does not fit the
    // lines sent would be registered cut, without a word to the user.
    if (n > 0 && comment.size() > kCommentPieceLength * n)
        return Refused("Комментарий слишком длинный: "_w + std::to_string(comment.size()) +
                       " символов, а в "_w + std::to_string(n) +
                       " строк(и) операции помещается "_w +
                       std::to_string(kCommentPieceLength * n) +
                       ". Сократите комментарий или добавьте строки."_w);
    if (Grid.Rows.size() > 1) {
        // Count is every grid row, deleted ones included, not n.
        const int count = static_cast<int>(Grid.Rows.size());
        lines = ComposeGroupOpenLine(Editor.Position, day, month, count) + "\r\n" + lines +
                ComposeGroupCloseLine(Editor.Position, day, month) + "\r\n";
    }
    result.Status = ComposeStatus::Composed;
    result.Text = std::move(lines);
    return result;
}

} // namespace qdm
