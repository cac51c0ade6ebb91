/*
 * Reads a server form's answer: the form's name and caption from the reduced command, the
 * operation key of an error form, the list lines, and the commands of its "N:" lines.
 * ParseServerForm walks the answer line by line, splitting at CRLF. It stores each command line in
 * TCommandsNArray, in a row whose column 0 holds the number of lines shown so far, so a row
 * belongs to the shown lines from there on. "N:AUTO:" lines become follow-ups. Once the last
 * command row is reached, the remaining lines are shown without their commands. Progress reporting
 * and tag stripping are optional callbacks taken from the options.
 */
#include "mainwindow/ServerFormText.h"

#include "core/AnswerChecks.h"
#include "core/LoginState.h"
#include "core/TextHelpers.h"
#include "core/Win1251.h"

#include <algorithm>
#include <cctype>

namespace qdm {
namespace {

constexpr char kCrLf[] = "\r\n";
constexpr int kLastCommandRow = TCommandsNArray::RowCount - 1; // 10000
constexpr std::size_t kMaxCommandText = 38000;

// A whole decimal number with an optional sign; false for anything else.
bool ReadInteger(const std::string &s, int &value)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        negative = s[i++] == '-';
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
    // The search starts at index 2, past the colon of "N:". "N:F5:R X" has its colon at 4, so the
    // field is "F5" and the text starts at 5, giving "R X".
    const std::size_t colon = line.find(':', 2);
    if (colon == std::string::npos) {
        // Without a second colon the field is empty and the text is everything after "N:".
        textStart = 2;
        return {};
    }
    textStart = colon + 1;
    return line.substr(2, colon - 2);
}

} // namespace

FormIdentity FormNameAndCaption(const std::string &ReducedCommand, char Letter)
{
    FormIdentity id;
    std::string s = UpperCaseLatin(ReducedCommand);
    if (Letter == 'F') {
        // The command is replaced, so the "·R " branch below names the form "F" and takes its
        // caption.
        s = "·R F"_w;
        id.PrependEnterCommand = true;
    }
    bool named = false;
    const std::string g = "·G "_w;
    if (const std::size_t p = s.find(g); p != std::string::npos) {
        s = s.substr(p + g.size());
        const std::size_t lineEnd = s.find(kCrLf);
        const std::size_t blankDot = s.find(" ·"_w);
        // The name ends at " ·" or at the line end, whichever comes first, and otherwise runs to
        // the end.
        const std::size_t end =
            blankDot != std::string::npos && (lineEnd == std::string::npos || blankDot < lineEnd)
                ? blankDot
                : lineEnd;
        id.Name = end == std::string::npos ? s : s.substr(0, end);
        s = FormCaptionByName(id.Name);
        named = true;
    }
    const std::string r = "·R "_w;
    if (const std::size_t p = s.find(r); p != std::string::npos) {
        s = s.substr(p + r.size());
        // At most 8 characters after "·R " are taken, then cut at the first "·": "·R ABC·X" gives
        // "ABC".
        std::string name = TrimCopy(TrimCopy(s).substr(0, 8));
        name = TrimCopy(name.substr(0, name.find('\xB7')));
        id.Name = name;
        s = FormCaptionByName(id.Name);
        named = true;
    }
    if (!named)
        id.Name.clear();
    // With neither "·G " nor "·R " the name is empty and the caption is the upper-cased command
    // itself.
    id.Caption = s;
    return id;
}

int CommandSlot(const std::string &Line)
{
    // A "C" as the third character gives slot 19 whatever follows it.
    if (Line.size() > 2 && Line[2] == 'C')
        return 19;
    std::size_t textStart = 0;
    const std::string field = CommandField(Line, textStart);
    int slot = 13;
    // The slot comes from the one or two characters after the field's first letter. "F5" gives 5
    // and "F12" gives 12, while a field shorter than two characters or one without digits there
    // gives 13, the slot of Enter.
    if (!ReadInteger(TrimCopy(field.size() > 1 ? field.substr(1, 2) : std::string()), slot))
        slot = 13;
    // 0 is the row's line number and nothing lies beyond 20: no slot.
    return slot >= 1 && slot <= 20 ? slot : 0;
}

void ExtractOperationKey(const std::string &Text, std::string &Key)
{
    // This key is kept whenever the checks below fail.
    Key = "ZZZZ-999";
    if (Text.size() < 9)
        return;
    const std::string first = Text.substr(0, Text.find(kCrLf));
    if (first.size() < 9)
        return;
    // The first line's last 9 characters must be four capital letters, "-", three digits and one
    // more character. "TEXT MABC-123." gives "MABC-123.", and since "M" comes after "L" it moves
    // back 12 letters, giving the key "AABC-123".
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

bool FormIsConditional(const std::string &ListTail)
{
    static const std::string phrase = "Фо"_w + "p" + "ма ве"_w + "p" + "на условно"_w;
    return Tail(ListTail, 200).find(phrase) != std::string::npos;
}

ServerFormParse ParseServerForm(const std::string &Answer, const ServerFormOptions &Options)
{
    ServerFormParse out;
    out.Commands.set(0, 0, "0");
    std::string account = Options.AccountToSelect;
    int row = -1;
    int progress = 0;

    const std::string last200 = Tail(Answer, 200);
    for (const std::string &phrase : ErrorPhrases()) {
        if (last200.find(phrase) == std::string::npos)
            continue;
        std::string key;
        // The operation key is read from the answer's last 16 characters.
        ExtractOperationKey(Tail(Answer, 16), key);
        row = 0;
        out.Commands.set(0, 0, "0");
        // An error form binds slot 20 (Caps Lock) of row 0 to a "J O" command with the extracted
        // key. Later commands before the first shown line also go into row 0.
        out.Commands.set(0, 20, "J O KEY=" + key);
        out.ErrorForm = true;
        // Only the first matching phrase counts.
        break;
    }

    auto storeCommand = [&](const std::string &line, int slot) {
        if (slot == 0)
            return; // a slot outside 1..20 is never written anywhere
        int first = -1;
        if (row >= 0 && !ReadInteger(out.Commands.at(row, 0), first))
            first = -1;
        if (row == -1 || first < out.ShownCount) {
            ++row;
            out.Commands.set(row, 0, std::to_string(out.ShownCount));
        }
        std::size_t textStart = 0;
        CommandField(line, textStart);
        std::string text = TrimCopy(line.substr(std::min(textStart, line.size())));
        if (text.size() > kMaxCommandText)
            text.resize(kMaxCommandText);
        const std::string &old = out.Commands.at(row, slot);
        // Further commands for the same slot in a row are joined with CRLF, not replaced.
        out.Commands.set(row, slot, old.empty() ? text : old + kCrLf + text);
        // Reaching the last row sets Overflow, and from then on no command is stored.
        if (row >= kLastCommandRow)
            out.Overflow = true;
    };

    std::size_t pos = 0;
    while (pos < Answer.size()) {
        std::size_t end = Answer.find(kCrLf, pos);
        if (end == std::string::npos)
            end = Answer.size();
        std::string line = Answer.substr(pos, end - pos);
        // A final CRLF moves pos to the end, so no empty last line is read.
        pos = end + 2;
        if (Options.Progress) {
            // pos never passes the answer's length here, so percent stays within 0..101. The
            // callback fires only on a rise of at least 20 points over the last reported value.
            const int percent =
                static_cast<int>(static_cast<long long>(std::min(pos, Answer.size())) * 101 /
                                 static_cast<long long>(Answer.size()));
            if (percent > progress + 19) {
                progress = percent;
                Options.Progress(percent, out.Overflow);
            }
        }

        if (out.Overflow) {
            // The rest is shown without its commands.
            if (line.find("N:") == std::string::npos || Options.ShowNLines)
                out.Lines.push_back({line, 0});
            continue;
        }

        const bool command = line.compare(0, 2, "N:") == 0;
        // An "A", "O" or "R" line becomes a request that carries the text from the kind letter on:
        // "N:AUTO:R X" gives "R X".
        if (command && line.compare(0, 7, "N:AUTO:") == 0 && line.size() > 7) {
            const char kind = line[7];
            if (kind == 'A' || kind == 'O' || kind == 'R') {
                out.FollowUps.push_back({FormFollowUp::Request, kind, line.substr(7)});
                continue; // neither shown nor counted
            }
            if (kind == '#' && line.size() > 8 && line[8] == 'C') {
                // The target is the upper-cased text after the last ":". "#CLOSE" ends the reading
                // of this form, and any other target queues a page to close. These lines, like the
                // other "N:AUTO:" lines, go on to be handled as ordinary "N:" lines.
                const std::string target = UpperCaseWin(TrimCopy(line.substr(line.rfind(':') + 1)));
                if (target == "#CLOSE") {
                    out.CloseSelf = true;
                    break;
                }
                out.FollowUps.push_back({FormFollowUp::ClosePage, 0, target});
            }
        }
        if (command) {
            storeCommand(line, CommandSlot(line));
            if (out.Overflow)
                continue;
        }

        // Only the first line holding the account selects. An "N:" line holding it selects the
        // next shown line, because ShownCount is not advanced for commands.
        if (!account.empty() && line.find(account) != std::string::npos) {
            out.SelectLine = out.ShownCount;
            account.clear();
        }

        if (command) {
            // "N:" lines never count as shown lines, even when ShowNLines adds them to the list.
            if (Options.ShowNLines)
                out.Lines.push_back({line, 0});
            continue;
        }
        // The colour is read before StripReportTags gets the line, and 0 stands for a line without
        // one.
        const std::optional<std::uint32_t> colour = HtmlFontColor(line);
        if (Options.StripReportTags && !Options.StripReportTags(line, Options.FormSection)) {
            const std::string bad = "Ошибка обработки HTML разметки."_w;
            // The HTML error message is added only once, however many lines fail.
            if (std::find(out.Messages.begin(), out.Messages.end(), bad) == out.Messages.end())
                out.Messages.push_back(bad);
        }
        out.Lines.push_back({line, colour.value_or(0)});
        ++out.ShownCount;
    }
    // The overflow message goes first, before any HTML message.
    if (out.Overflow)
        out.Messages.insert(out.Messages.begin(), "Слишком много команд N: в форме. Не все "
                                                  "строки формы будут активными."_w);
    return out;
}

} // namespace qdm
