/*
 * Serves a form page's function keys and account lookups. It takes slot texts from the command
 * table, maps button captions to key codes and key codes to slots, and builds the server requests:
 * the menu "E [SED ...]" and the batched account query. It also reads the batched answer back into
 * an `AccountAnswer`.
 */
#include "mainwindow/FormLineCommands.h"

#include "core/CLocaleNumbers.h"
#include "core/CommandsNArray.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"

#include <cmath>

namespace qdm {
namespace {

const std::string kCrLf = "\r\n";
constexpr std::size_t kMaxAccountWord = 100;

std::string After(const std::string &S, const std::string &Delim)
{
    // Returns the text after the first `Delim`; '' when `Delim` does not occur.
    const std::size_t p = S.find(Delim);
    return p == std::string::npos ? std::string() : S.substr(p + Delim.size());
}

// An apostrophe doubled: the text stays inside its quotes.
std::string Quoted(const std::string &S)
{
    std::string out;
    for (const char c : S) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out;
}

// The server's text without the quotes it puts around it.
std::string Unquoted(const std::string &S)
{
    if (S.size() >= 2 && S.front() == S.back() && (S.front() == '\'' || S.front() == '"'))
        return S.substr(1, S.size() - 2);
    return S;
}

// The text less its first and last characters ('' when it has fewer than
// three): the parent's answer, which the server encloses in apostrophes.
std::string WithoutEnds(const std::string &S)
{
    return S.size() > 2 ? S.substr(1, S.size() - 2) : std::string();
}

// The reply to the bare "E" that separates the parts of a batch.
const std::string &BatchSeparator()
{
    static const std::string separator = "\r\nE-04: непpавильная команда\r\n"_w;
    return separator;
}

} // namespace

SlotText SplitSlotText(const std::string &Text)
{
    // "|Save|S 1" gives caption "Save" and rest "S 1". Text with no bar is all rest with an empty
    // caption, and a text with a single bar gives both parts empty.
    const std::size_t first = Text.find('|');
    if (first == std::string::npos)
        return {"", Text};
    const std::size_t second = Text.find('|', first + 1);
    if (second == std::string::npos)
        return {};
    return {Text.substr(first + 1, second - first - 1), Text.substr(second + 1)};
}

std::array<std::string, 21> CollectSlotTexts(const TCommandsNArray &Commands, int Row)
{
    std::array<std::string, 21> texts;
    // Reads rows up to `Row`, but no further than 9999 or the last allocated row.
    const int last = std::min({9999, Row, Commands.allocatedRows() - 1});
    for (int r = 0; r <= last; ++r) {
        // A row whose first column holds a number above `Row` is skipped; a non-number counts as
        // -1, so that row is used. Later rows overwrite earlier non-empty columns, so each slot
        // keeps its last text up to `Row`.
        const int first = IntegerOfText(Commands.at(r, 0)).value_or(-1);
        if (first > Row)
            continue;
        for (int c = 0; c < TCommandsNArray::ColCount; ++c)
            if (!Commands.at(r, c).empty())
                texts[static_cast<std::size_t>(c)] = Commands.at(r, c);
    }
    return texts;
}

std::string FunctionButtonCaption(int Slot, const std::string &Text)
{
    switch (Slot) {
    case 13:
        return "Enter";
    case 14:
        return "Отправить запрос"_w;
    case 20:
        return "Найти ошибочную операцию "_w + After(Text, "J O KEY=");
    default:
        // Slot 3 with text "|Save|S 1" gives "F3 Save".
        return "F" + std::to_string(Slot) + " " + SplitSlotText(Text).CaptionPart;
    }
}

int FunctionButtonKey(const std::string &Caption)
{
    if (Caption == "Enter")
        return 13;
    if (Caption.find("Найти ошибочную операцию"_w) != std::string::npos)
        return 20;
    const std::string head = TrimCopy(Caption.substr(0, 3));
    const std::size_t f = head.find('F');
    const int number = f == std::string::npos ? 0 : IntegerOfText(head.substr(f + 1)).value_or(0);
    // Reverses `FunctionButtonCaption`: "F3 Save" reads "F3" and gives 114, and "F12 ..." gives
    // 123. A caption with no F gives 111, which `SlotOfKey` maps to slot 14.
    return number + 111;
}

int SlotOfKey(int Key)
{
    // Key codes 112 to 123 give slots 1 to 12.
    if (Key >= 112 && Key <= 123)
        return Key - 111;
    if (Key == 13 || Key == 20)
        return Key;
    if (Key == 111)
        return 14;
    return 0;
}

std::string StampOfSoftCommand(const std::string &SoftCommand)
{
    return After(SoftCommand, "KEY=");
}

std::string FunctionMenuText(const std::string &LocalAddress, const std::string &UserName,
                             const std::string &Line)
{
    const std::string station = ReplaceChar('.', '_', LocalAddress).substr(0, 100);
    const std::string userText = TrimCopy(UserName + "ъ"_w + Line).substr(0, 200);
    return "E [SED '" + Quoted(station) + "', '" + Quoted(userText) + "']";
}

std::string AccountWordOfLine(const std::string &Line)
{
    // "|40702|Main" turns its bars into blanks, is trimmed, and gives its first word, "40702".
    return TrimCopy(TextBefore(TrimCopy(ReplaceChar('|', ' ', Line)), " "));
}

std::optional<std::string> AccountQuery(const std::string &X)
{
    // Brackets, the characters of `kDotText`, CR and LF are refused, as are empty words and words
    // over 100 bytes.
    if (X.empty() || X.size() > kMaxAccountWord ||
        X.find_first_of("[]" + kDotText + "\r\n") != std::string::npos)
        return std::nullopt;
    // Three queries with a bare "E" line between each two; every bare E draws the separator reply
    // that `ReadAccountAnswer` splits on.
    return "E [pa " + X + "]" + kCrLf + "E" + kCrLf + "E [n2 " + X + "]" + kCrLf + "E" + kCrLf +
           "E [ba " + X + "]+[od " + X + "]+[ok " + X + "]";
}

AccountAnswer ReadAccountAnswer(const std::string &X, const std::string &Answer, bool LinkFailed)
{
    AccountAnswer a;
    // The answer starts out as a failed query; only a complete answer replaces it.
    a.SelectedAccount = AccountQueryFailedText();
    if (LinkFailed || Answer.compare(0, 2, "E-") == 0)
        return a;
    if (Answer.find("отсутствует"_w) != std::string::npos) {
        a.Outcome = AccountAnswer::NoAccount;
        a.SelectedAccount = NotAnAccountText();
        return a;
    }
    std::string rest = Answer, parent, title, total;
    // The two separator replies cut the answer into the parent part, the title part and the rest,
    // whose first line is the total.
    Fetch(rest, BatchSeparator(), parent);
    Fetch(rest, BatchSeparator(), title);
    total = TrimCopy(TextBefore(rest, kCrLf));
    // Each part answers on its own; one failed part fails the query.
    if (rest.empty() || title.compare(0, 2, "E-") == 0 || total.compare(0, 2, "E-") == 0)
        return a;
    a.Outcome = AccountAnswer::Account;
    a.Parent = WithoutEnds(parent);
    a.Title = Unquoted(title);
    a.Deletable = TotalIsZero(total);
    a.SelectedAccount = a.Deletable ? X : AccountNotDeletableText();
    // The account is editable only when X does not appear, with a blank on each side, in its
    // parent's text.
    a.Editable = a.Parent.find(" " + X + " ") == std::string::npos;
    return a;
}

bool TotalIsZero(const std::string &T)
{
    const std::optional<double> n = DecimalOfText(TrimCopy(TextBefore(T, ",")));
    // Only the text before the first comma counts. "0.00001" is 0.1 after scaling by 10000, which
    // rounds to 0, so it is zero; "0.0001" gives 1, so it is not.
    return n && std::llround(*n * 10000.0) == 0;
}

std::string NewAccountHint()
{
    return "Новая операция / cоздать новый (суб)счет."_w;
}

std::string ReplaceAccountHint(const std::string &X, const AccountAnswer &A)
{
    return (A.Deletable ? "Заменить "_w : "Переименовать "_w) + "счет"_w + kCrLf + " " + X + kCrLf +
           "на"_w + kCrLf + A.Parent + kDotText + X + kDotText + A.Title + kDotText;
}

std::string AccountQueryFailedText()
{
    return "Произошла ошибка запроса информации о счете."_w;
}

std::string NotAnAccountText()
{
    return "Селектор не указывает на (суб)счет."_w;
}

std::string AccountNotDeletableText()
{
    return "Указанный (суб)счет нельзя удалять. По нему есть проводки или остатки."_w;
}

std::string LookupValueOfLine(const std::string &Line)
{
    // Only the first 100 bytes are used. The first word and the text up to `kDotText` are joined
    // with one blank.
    std::string rest = TrimCopy(ReplaceChar('|', ' ', Line.substr(0, 100)));
    std::string first;
    Fetch(rest, " ", first);
    return TrimCopy(TrimCopy(first) + " " + TrimCopy(TextBefore(rest, kDotText)));
}

} // namespace qdm
