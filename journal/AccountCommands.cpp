/*
 * Turns the three account editor fields into server request texts, button hints and status texts.
 * The request builders put the fields in unchecked, joined by kDot and CRLF. AccountFieldsRefusal
 * therefore has to pass first, or a field holding those characters would add fields or lines to
 * the request.
 */
#include "journal/AccountCommands.h"

#include "core/TextPieces.h"
#include "core/Win1251.h"

namespace qdm {

namespace {

bool HoldsAny(const std::string &s, const std::string &chars)
{
    return s.find_first_of(chars) != std::string::npos;
}

// Characters that split a request's lines or fields.
std::string FieldBreakChars()
{
    // Line breaks, DEL and the field separator kDot.
    return std::string("\r\n\x7F") + kDot;
}

} // namespace

std::string AccountText(const AccountFields &F)
{
    return TrimCopy(F.N0 + kDot + F.N1 + kDot + F.N2 + kDot);
}

std::string AccountFieldsRefusal(const AccountFields &F)
{
    // The number and the parent also refuse blanks, brackets and commas because N0 is placed
    // inside the "E [sa N0,[as N0]]" expression of NewAccountRequest.
    const std::string codeChars = FieldBreakChars() + " [],";
    // The checks run in order and the first one that fails gives the message, so an empty number
    // is reported before any bad character.
    if (TrimCopy(F.N1).empty())
        return "Не указан номер субсчета."_w;
    if (HoldsAny(TrimCopy(F.N0), codeChars) || HoldsAny(TrimCopy(F.N1), codeChars))
        return "Номер счета не может содержать пробелы, знаки «·», «[», «]», «,» и "
               "переводы строки."_w;
    // The name is checked untrimmed and may hold blanks, brackets and commas.
    if (HoldsAny(F.N2, FieldBreakChars()))
        return "Наименование счета не может содержать знак «·» и переводы строки: они "
               "разделяют поля команды."_w;
    return {};
}

std::string NewAccountRequest(const AccountFields &F)
{
    // Example: N0 "60", N1 "1", N2 "Rent" gives "A " kDot "60" kDot "1" kDot "Rent" kDot, then
    // CRLF, then "E [sa 60,[as 60]]".
    return "A " + std::string(1, kDot) + AccountText(F) + "\r\nE [sa " + TrimCopy(F.N0) + ",[as " +
           TrimCopy(F.N0) + "]]";
}

std::string RenameAccountRequest(const std::string &Clicked, const AccountFields &F)
{
    return "K " + TrimCopy(Clicked) + "\r\nA " + std::string(1, kDot) + AccountText(F);
}

std::string DeleteAccountRequest(const std::string &Account)
{
    // Account is sent untrimmed, unlike Clicked in a rename.
    return "K " + Account;
}

std::string DeleteAccountText(const AccountFields &F)
{
    return "Удалить "_w + "счет"_w + " " + F.N1;
}

bool IsNoDeletableAccountText(const std::string &SelectedAccount)
{
    // An exact comparison: any other text counts as a deletable account.
    return SelectedAccount == "Селектор не указывает на (суб)счет."_w ||
           SelectedAccount == "Указанный (суб)счет нельзя удалять. По нему есть проводки или "
                              "остатки."_w ||
           SelectedAccount == "Произошла ошибка запроса информации о счете."_w;
}

std::string NewAccountHint(const AccountFields &F)
{
    return "Создать "_w + "счет"_w + " " + F.N0 + kDot + F.N1 + kDot + F.N2 + kDot;
}

std::string RewriteReplaceHint(const std::string &Hint, const AccountFields &F)
{
    // Any hint without "Переименовать" is rewritten as a "Заменить" hint; with no line "на", every
    // line is kept as head.
    if (Hint.find("Переименовать"_w) == std::string::npos) {
        // The head is every line before the line "на".
        std::string head;
        for (const std::string &line : SplitCrLfLines(Hint)) {
            if (line == "на"_w)
                break;
            head += line + "\r\n";
        }
        return head + "на"_w + "\r\n" + F.N0 + kDot + F.N1 + kDot + F.N2 + kDot;
    }
    // Drops the hint's last character and cuts after the last kDot left, then appends N2: "X" kDot
    // "Old" kDot becomes "X" kDot "New" kDot. With no kDot left, only N2 and kDot remain.
    std::string s = Hint.empty() ? Hint : Hint.substr(0, Hint.size() - 1);
    const size_t dot = s.rfind(kDot);
    s = dot == std::string::npos ? std::string() : s.substr(0, dot + 1);
    return s + F.N2 + kDot;
}

std::string NewAccountStatus(const std::string &Answer, bool Created)
{
    if (Created)
        return Answer;
    const size_t at = Answer.find("уже есть"_w);
    // When the answer lacks "уже есть", the status is empty.
    return at == std::string::npos ? std::string() : Answer.substr(at + "уже есть"_w.size());
}

} // namespace qdm
