/*
 * Turns one server form answer, split at CRLF, into shown lines, command rows and follow-ups, and
 * also gives the form's name and caption and checks on an answer's tail. ParseServerForm tells the
 * markup part that a fill starts, then FormReader walks the answer once. MarkErrorForm may seed
 * row 0 first. ReadLine then passes "N:AUTO:" lines to ReadAutoLine, other "N:" lines to
 * StoreCommand at the slot CommandSlot picks, and the rest to AddShownLine. Command rows are tied
 * to shown lines through ShownCount, which only AddShownLine raises; once the rows run out,
 * Overflow turns every remaining line into plain display.
 */
#include "pages/ServerFormText.h"

#include "core/AnswerChecks.h"
#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace qdm {
namespace {

constexpr char kCrLf[] = "\r\n";
constexpr int kLastCommandRow = TCommandsNArray::RowCount - 1; // 10000
// Longest command text kept per stored line; longer text is cut to this many bytes before it joins
// its cell.
constexpr std::size_t kMaxCommandText = 38000;

// A whole decimal number with an optional sign; false for anything else.
bool ReadInteger(const std::string &s, int &value)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
    // At most nine digits may follow the sign, so v stays below 10^9 and fits an int. An empty
    // string or a lone sign fails, and value is left untouched on any failure.
    if (i == s.size() || s.size() - i > 9)
        return false;
    int v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
    }
    value = negative ? -v : v;
    return true;
}

std::string Tail(const std::string &s, std::size_t n)
{
    return s.size() > n ? s.substr(s.size() - n) : s;
}

// The error phrases lack their first letter so both capitalisations match;
// the "p" in them is Latin, as the server writes it.
const std::vector<std::string> &ErrorPhrases()
{
    static const std::vector<std::string> phrases = {
        "еп"_w + "p" + "авильно указан вид опе"_w + "p" + "ации"_w,
        "шибка пост"_w + "p" + "оения баланса"_w,
        "в п"_w + "p" + "ошлом есть ошибка"_w,
    };
    return phrases;
}

// The command field of an "N:" line: from the third character up to the
// first ":" after it; `textStart` is where the command text begins.
std::string CommandField(const std::string &line, std::size_t &textStart)
{
    // The search starts at index 2, past "N:". For "N:J05:text" the colon is at 5, the field is
    // "J05" and the text begins at 6. With no colon the field is empty and everything after "N:"
    // is text.
    const std::size_t colon = line.find(':', 2);
    if (colon == std::string::npos) {
        textStart = 2;
        return {};
    }
    textStart = colon + 1;
    return line.substr(2, colon - 2);
}

} // namespace

FormIdentity FormNameAndCaption(const Session &S, const std::string &ReducedCommand, char Letter)
{
    FormIdentity id;
    std::string s = UpperCaseLatin(ReducedCommand);
    // Letter F ignores the command and reads as the fixed "·R F" text, so the R branch below
    // always names the form "F".
    if (Letter == 'F') {
        s = "·R F"_w;
        id.PrependEnterCommand = true;
    }
    bool named = false;
    const std::string g = "·G "_w;
    if (const std::size_t p = s.find(g); p != std::string::npos) {
        s = s.substr(p + g.size());
        const std::size_t lineEnd = s.find(kCrLf);
        const std::size_t blankDot = s.find(" ·"_w);
        const std::size_t end =
            blankDot != std::string::npos && (lineEnd == std::string::npos || blankDot < lineEnd)
                ? blankDot
                : lineEnd;
        id.Name = end == std::string::npos ? s : s.substr(0, end);
        s = S.FormCaptionByName(id.Name);
        named = true;
    }
    const std::string r = "·R "_w;
    // Runs on s as the G branch left it, so after a G match it searches the caption. The name is
    // at most eight characters after trimming, cut at the first '\xB7' byte.
    if (const std::size_t p = s.find(r); p != std::string::npos) {
        s = s.substr(p + r.size());
        std::string name = TrimCopy(TrimCopy(s).substr(0, 8));
        name = TrimCopy(name.substr(0, name.find('\xB7')));
        id.Name = name;
        s = S.FormCaptionByName(id.Name);
        named = true;
    }
    if (!named)
        id.Name.clear();
    id.Caption = s;
    return id;
}

int CommandSlot(const std::string &Line)
{
    // A third character 'C' ("N:C...") always takes slot 19, whatever follows.
    if (Line.size() > 2 && Line[2] == 'C')
        return 19;
    std::size_t textStart = 0;
    const std::string field = CommandField(Line, textStart);
    int slot = 13;
    // Characters 1 and 2 of the field hold the number, so "J05" gives 5. A short field or an
    // unreadable pair keeps the default 13, which is where "N:AUTO:" lines that are stored end up
    // ("UT" fails).
    if (!ReadInteger(TrimCopy(field.size() > 1 ? field.substr(1, 2) : std::string()), slot))
        slot = 13;
    // 0 is the row's line number and nothing lies beyond 20: no slot.
    return slot >= 1 && slot <= 20 ? slot : 0;
}

void ExtractOperationKey(const std::string &Text, std::string &Key)
{
    Key = "ZZZZ-999";
    if (Text.size() < 9)
        return;
    const std::string first = Text.substr(0, Text.find(kCrLf));
    if (first.size() < 9)
        return;
    // Last nine characters of the first line: four capitals, a dash, three characters read as an
    // integer, then one more; the first eight form the key. For "MNOP-042;" the key is "ANOP-042",
    // since M lies past L and moves back 12.
    std::string s = first.substr(first.size() - 9);
    int number = 0;
    if (!ReadInteger(s.substr(5, 3), number) || s[4] != '-')
        return;
    for (int i = 0; i < 4; ++i)
        if (s[i] < 'A' || s[i] > 'Z')
            return;
    if (s[0] > 'L')
        s[0] = static_cast<char>(s[0] - 12);
    Key = s.substr(0, 8);
}

bool IsErrorFormAnswer(const std::string &Answer)
{
    const std::string last200 = Tail(Answer, 200);
    for (const std::string &phrase : ErrorPhrases())
        if (last200.find(phrase) != std::string::npos)
            return true;
    return false;
}

bool FormIsConditional(const std::string &ListTail)
{
    static const std::string phrase = "Фо"_w + "p" + "ма ве"_w + "p" + "на условно"_w;
    return Tail(ListTail, 200).find(phrase) != std::string::npos;
}

namespace {

// The state of one reading of a form answer, line by line.
class FormReader {
public:
    // The reader keeps references to answer and options, so both must outlive Read;
    // ParseServerForm uses them within one expression.
    FormReader(const std::string &answer, const ServerFormOptions &options)
        : m_answer(answer), m_options(options), m_account(options.AccountToSelect)
    {
        m_out.Commands.set(0, 0, "0");
    }
    ServerFormParse Read();

private:
    void MarkErrorForm();
    void ReportProgress(std::size_t pos);
    // False when reading stops at this line ("N:AUTO:#CLOSE").
    bool ReadLine(std::string line);
    // A "N:AUTO:" line: true when it was a follow-up (neither shown nor
    // counted); sets `CloseSelf` for the form's own close order.
    bool ReadAutoLine(const std::string &line);
    void TakeFollowUp(FormFollowUp FollowUp);
    void StoreCommand(const std::string &line, int slot);
    void AddShownLine(std::string line);

    const std::string &m_answer;
    const ServerFormOptions &m_options;
    ServerFormParse m_out;
    std::string m_account;
    // Index of the current command row: -1 until the first command is stored, 0 from the start for
    // an error form.
    int m_row = -1;
    int m_progress = 0;
};

ServerFormParse FormReader::Read()
{
    MarkErrorForm();
    std::size_t pos = 0;
    while (pos < m_answer.size()) {
        // The last piece may lack a CRLF. An answer ending in CRLF yields no empty last line,
        // because pos then equals the size and the loop stops.
        std::size_t end = m_answer.find(kCrLf, pos);
        if (end == std::string::npos)
            end = m_answer.size();
        std::string line = m_answer.substr(pos, end - pos);
        pos = end + 2;
        ReportProgress(pos);
        if (!ReadLine(std::move(line)))
            break;
    }
    // A command line after the last shown line names no line of its own.
    m_out.SelectLine = std::min(m_out.SelectLine, static_cast<int>(m_out.Lines.size()) - 1);
    return std::move(m_out);
}

// An answer whose end names an error in an operation: row 0, slot 20 asks
// for that operation.
void FormReader::MarkErrorForm()
{
    if (!IsErrorFormAnswer(m_answer))
        return;
    std::string key;
    ExtractOperationKey(Tail(m_answer, 16), key);
    m_row = 0;
    m_out.Commands.set(0, 0, "0");
    m_out.Commands.set(0, 20, "J O KEY=" + key);
    m_out.ErrorForm = true;
}

void FormReader::ReportProgress(std::size_t pos)
{
    if (!m_options.Read.Progress)
        return;
    // The step is position × 101 / length, which reaches 101 at the end; no
    // more than 100% is shown.
    const int percent = static_cast<int>(static_cast<long long>(std::min(pos, m_answer.size())) *
                                         101 / static_cast<long long>(m_answer.size()));
    if (percent > m_progress + 19) {
        m_progress = percent;
        m_options.Read.Progress(std::min(percent, 100), m_out.Overflow);
    }
}

bool FormReader::ReadLine(std::string line)
{
    // In overflow mode a line holding "N:" anywhere is dropped unless ShowNLines is set, and
    // nothing is stored or matched against the account.
    if (m_out.Overflow) {
        // The rest is shown without its commands.
        if (line.find("N:") == std::string::npos || m_options.ShowNLines)
            m_out.Lines.push_back({line, 0});
        return true;
    }
    const bool command = line.compare(0, 2, "N:") == 0;
    // A follow-up returns here unstored. "#CLOSE" stops the read. Any other AUTO line falls
    // through and is stored like a command.
    if (command && line.compare(0, 7, "N:AUTO:") == 0 && line.size() > 7) {
        if (ReadAutoLine(line))
            return true;
        if (m_out.CloseSelf)
            return false;
    }
    if (command) {
        StoreCommand(line, CommandSlot(line));
        if (m_out.Overflow)
            return true;
    }
    // Checked before the line is added, so ShownCount is the shown line's own index, or for a
    // command line the index of the next shown line. Clearing m_account makes the first match win.
    if (!m_account.empty() && line.find(m_account) != std::string::npos) {
        m_out.AccountFound = true;
        m_out.SelectLine = m_out.ShownCount;
        m_account.clear();
    }
    if (command) {
        if (m_options.ShowNLines)
            m_out.Lines.push_back({line, 0});
        return true;
    }
    AddShownLine(std::move(line));
    return true;
}

bool FormReader::ReadAutoLine(const std::string &line)
{
    const char kind = line[7];
    if (kind == 'A' || kind == 'O' || kind == 'R') {
        TakeFollowUp({FormFollowUp::Request, kind, line.substr(7)});
        return true;
    }
    if (kind == '#' && line.size() > 8 && line[8] == 'C') {
        // Takes the text after the last colon, trimmed and passed through UpperCaseWin. Only
        // "#CLOSE" there refers to this form itself; anything else names a page to close.
        const std::string target = UpperCaseWin(TrimCopy(line.substr(line.rfind(':') + 1)));
        if (target == "#CLOSE")
            m_out.CloseSelf = true;
        else
            TakeFollowUp({FormFollowUp::ClosePage, 0, target});
    }
    return false;
}

void FormReader::TakeFollowUp(FormFollowUp FollowUp)
{
    m_out.FollowUps.push_back(std::move(FollowUp));
    if (m_options.Read.FollowUp)
        m_options.Read.FollowUp(m_out.FollowUps.back());
}

void FormReader::StoreCommand(const std::string &line, int slot)
{
    if (slot == 0)
        return; // a slot outside 1..20 is never written anywhere
    int first = -1;
    if (m_row >= 0 && !ReadInteger(m_out.Commands.at(m_row, 0), first))
        first = -1;
    if (m_row == -1 || first < m_out.ShownCount) {
        ++m_row;
        m_out.Commands.set(m_row, 0, std::to_string(m_out.ShownCount));
    }
    std::size_t textStart = 0;
    CommandField(line, textStart);
    std::string text = TrimCopy(line.substr(std::min(textStart, line.size())));
    if (text.size() > kMaxCommandText)
        text.resize(kMaxCommandText);
    const std::string &old = m_out.Commands.at(m_row, slot);
    m_out.Commands.set(m_row, slot, old.empty() ? std::move(text) : old + kCrLf + text);
    // The row that reaches the last index is still filled. From the next line on, reading runs in
    // overflow mode, and the box is queued only once.
    if (m_row >= kLastCommandRow) {
        m_out.Overflow = true;
        m_out.Messages.push_back(ErrorBoxMessage("Слишком много команд N: в форме. Не все "
                                                 "строки формы будут активными."_w));
    }
}

void FormReader::AddShownLine(std::string line)
{
    // Width and colour are both taken before the markup is stripped, so tags count toward the
    // width.
    m_out.WidestLine = std::max(m_out.WidestLine, line.size());
    const std::optional<std::uint32_t> colour = HtmlFontColor(line);
    // A failed strip still adds the line as StripReportTags left it, and queues one message for
    // that line.
    if (m_options.Markup && !m_options.Markup->StripReportTags(line, m_options.FormSection))
        m_out.Messages.push_back(ErrorMessage("Ошибка обработки HTML разметки."_w));
    m_out.Lines.push_back({std::move(line), colour.value_or(0)});
    ++m_out.ShownCount;
}

} // namespace

ServerFormParse ParseServerForm(const std::string &Answer, const ServerFormOptions &Options)
{
    if (Options.Markup)
        Options.Markup->FillStarted(Options.FormSection);
    return FormReader(Answer, Options).Read();
}

} // namespace qdm
