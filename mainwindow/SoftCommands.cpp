/*
 * Classifies a soft command's text by its leading word and turns each kind into data for the
 * window code. That data is a prepared journal-jump request and the key its answer names, a
 * program with its argument list, a checked local directory path, a mailto: address without
 * attachment parameters, or question and error texts. RunJournalJump is the only function that
 * sends anything. It asks the later year's exchange directory first, then the first year's. It
 * accepts an answer only when JumpAnswerKey finds an operation key in it.
 */
#include "mainwindow/SoftCommands.h"

#include "core/CLocaleNumbers.h"
#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"

#include <cctype>
#include <filesystem>

namespace qdm {
namespace {

bool BeginsWith(const std::string &S, const std::string &Head)
{
    // The length passed to compare is clamped, so a string shorter than Head compares unequal
    // instead of throwing; an empty Head matches anything.
    return S.compare(0, Head.size(), Head) == 0;
}

// The one or two characters after the first Marker, trimmed, as a number in
// 1..Max; 0 when there is none.
int DateField(const std::string &Text, const std::string &Marker, int Max)
{
    const std::size_t p = Text.find(Marker);
    if (p == std::string::npos)
        return 0;
    // The start is at most the text's size, so substr never throws here; "MC=07" reads 7, while
    // "MC=13" exceeds a Max of 12 and gives 0.
    const int n = IntegerOfText(TrimCopy(Text.substr(p + Marker.size(), 2))).value_or(0);
    return n >= 1 && n <= Max ? n : 0;
}

bool HasControlCharacters(const std::string &S)
{
    // The cast keeps Windows-1251 letters (bytes 0x80 and up) from reading as negative and being
    // taken for control characters.
    for (const char c : S)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

LinkReply SendJumpRequest(RequestLink &Link, const std::string &Request, const std::string &Dir)
{
    // Both years are asked with the same letter, context and header; only the exchange directory
    // differs.
    return Link.SendRequest({Request, 'J', "TabSheet", HeaderKind::Options, Dir});
}

} // namespace

SoftCommandKind KindOfSoftCommand(const std::string &C)
{
    // "#CLOSE", "J " and "O " are compared as written, so "j 12" falls through to Request; only
    // the keywords below are compared upper-cased.
    if (C == "#CLOSE")
        return SoftCommandKind::Close;
    if (BeginsWith(C, "J "))
        return SoftCommandKind::JournalJump;
    if (BeginsWith(C, "O "))
        return SoftCommandKind::OpenOperation;
    const std::string up = UpperCaseWin(C);
    if (BeginsWith(up, "DIR "))
        return SoftCommandKind::Directory;
    if (BeginsWith(up, "EXE "))
        return SoftCommandKind::Program;
    if (BeginsWith(up, "EML "))
        return SoftCommandKind::Mail;
    return SoftCommandKind::Request;
}

std::string SoftCommandTarget(const std::string &C)
{
    const std::size_t p = C.find(' ');
    // No blank gives an empty target; "EXE  calc " gives "calc".
    return p == std::string::npos ? std::string() : TrimCopy(C.substr(p + 1));
}

JournalJumpCommand PrepareJournalJump(const std::string &C)
{
    JournalJumpCommand j;
    // The position found in the upper-cased copy indexes C itself, so the key keeps its own case;
    // "KEY=" found means its end is within C, so the substr cannot throw.
    const std::size_t key = UpperCaseWin(C).find("KEY=");
    if (key != std::string::npos)
        j.Key = TrimCopy(C.substr(key + 4, 8));
    // Without " O " the first two characters are replaced: "J 1234" becomes "J O 1234"; the min
    // keeps substr valid for a command shorter than two characters.
    j.Request = C.find(" O ") == std::string::npos
                    ? "J O " + C.substr(std::min<std::size_t>(2, C.size()))
                    : C;
    return j;
}

std::optional<std::string> JumpAnswerKey(const std::string &Answer)
{
    const std::string text = TrimCopy(Answer);
    const std::size_t lastDot = text.rfind(kDot);
    if (!BeginsWith(text, "O") || lastDot == std::string::npos)
        return std::nullopt;
    const std::string key = TrimCopy(text.substr(lastDot + 1));
    // Besides the leading "O", the answer needs a day in 1..31 after "DC=" and a month in 1..12
    // after "MC="; the key must be non-empty and blank-free.
    if (!DateField(text, "DC=", 31) || !DateField(text, "MC=", 12) || key.empty() ||
        key.find(' ') != std::string::npos)
        return std::nullopt;
    return key;
}

JournalJumpResult RunJournalJump(const Session &S, RequestLink &Link, const std::string &Request)
{
    JournalJumpResult result;
    // Year switches to FirstYear whenever the fallback runs, found or not.
    result.Year = S.SecondYear;
    LinkReply reply = SendJumpRequest(Link, Request, S.NewYearExchangeDir);
    std::optional<std::string> key;
    // A link failure or server error is handled like an answer without an operation, so both lead
    // to the first-year retry.
    if (!reply.LinkFailed() && reply.Outcome != LinkOutcome::ServerError)
        key = JumpAnswerKey(reply.Answer);
    if (!key) {
        // Not in the later year's books: the operation may be in the first.
        result.Year = S.FirstYear;
        reply = SendJumpRequest(Link, Request, S.BaseExchangeDir);
        if (!reply.LinkFailed() && reply.Outcome != LinkOutcome::ServerError)
            key = JumpAnswerKey(reply.Answer);
    }
    if (!key) {
        // After the fallback, reply is the first year's, so the later year's answer never reaches
        // Failure.
        result.Failure = TrimCopy(reply.Answer);
        return result;
    }
    result.Found = true;
    result.Answer = reply.Answer;
    result.Key = *key;
    return result;
}

ProgramCommand SplitProgramCommand(const std::string &Target)
{
    ProgramCommand c;
    const std::size_t blank = Target.find(' ');
    // substr(0, npos) makes the whole target the program when it has no blank.
    c.Program = Target.substr(0, blank);
    if (blank == std::string::npos)
        return c;
    c.Parameters = TrimCopy(Target.substr(blank + 1));
    std::string arg;
    bool quoted = false, inArg = false;
    // A quote toggles quoting and starts an argument without being kept, so `a "b c" d` gives a,
    // "b c", d; `""` gives one empty argument; blanks inside quotes stay.
    for (const char ch : c.Parameters) {
        if (ch == '"') {
            quoted = !quoted;
            inArg = true;
        } else if ((ch == ' ' || ch == '\t') && !quoted) {
            if (inArg)
                c.Arguments.push_back(arg);
            arg.clear();
            inArg = false;
        } else {
            arg += ch;
            inArg = true;
        }
    }
    if (inArg)
        c.Arguments.push_back(arg);
    return c;
}

bool IsSidePanelProgram(const std::string &Program, const std::string &List)
{
    const std::string name = UpperCaseWin(Program);
    std::string rest = List;
    while (!rest.empty()) {
        std::string item;
        Fetch(rest, ",", item);
        item = UpperCaseWin(TrimCopy(item));
        // Each item matches as a substring of the upper-cased name: "CALC" matches
        // "C:\TOOLS\MYCALC.EXE".
        if (!item.empty() && name.find(item) != std::string::npos)
            return true;
    }
    return false;
}

std::string ProgramStartQuestion(const ProgramCommand &Command)
{
    std::string text = "Сервер предлагает запустить программу:\r\n"_w + Command.Program + "\r\n";
    if (Command.Arguments.empty()) {
        text += "без параметров."_w;
    } else {
        text += "с параметрами:"_w;
        for (const std::string &a : Command.Arguments)
            text += "\r\n  " + a;
    }
    return text + "\r\n\r\nЗапустить?"_w;
}

bool IsLocalDirectoryPath(const std::string &Path)
{
    // Schemes, "\\server" and "//server" shares are refused before the path is parsed.
    if (Path.empty() || HasControlCharacters(Path) || Path.find("://") != std::string::npos ||
        BeginsWith(Path, "\\\\") || BeginsWith(Path, "//"))
        return false;
    const std::filesystem::path p(WinToUtf8(Path));
    if (!p.is_absolute())
        return false;
    // Components are checked one by one, so "C:\a\..\b" is refused though it stays on C:.
    for (const auto &part : p)
        if (part == "..")
            return false;
    return true;
}

std::string MissingDirectoryQuestion(const std::string &Path)
{
    return "Директория не найдена.\r\nСоздать новую директорию?\r\n"_w + Path;
}

std::string DirectoryNotCreatedMessage(const std::string &Path)
{
    return "Не могу создать директорию.\r\n"_w + Path;
}

namespace {

// The name of a mailto: parameter as the mail program reads it: percent
// escapes decoded, Latin letters in lower case.
std::string MailParameterName(const std::string &Parameter)
{
    const std::string name = Parameter.substr(0, Parameter.find('='));
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // A '%' is decoded only when two hex digits follow it; "%61ttach=x" gives the name
        // "attach".
        if (name[i] == '%' && i + 2 < name.size() &&
            std::isxdigit(static_cast<unsigned char>(name[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(name[i + 2]))) {
            out += static_cast<char>(std::stoi(name.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += name[i];
        }
    }
    return LowerCaseLatin(out);
}

// The address with every parameter that would attach a file ("attach",
// "attachment" ...) left out: a mail the server opens never carries the
// user's files.
std::string WithoutAttachments(const std::string &Address)
{
    const std::size_t q = Address.find('?');
    if (q == std::string::npos)
        return Address;
    std::string kept;
    std::size_t from = q + 1;
    // "mailto:a@b?attach=x&subject=y" drops "attach=x" and keeps "subject=y"; empty parameters
    // from "&&" are dropped, and '?' goes too when nothing is kept.
    while (from <= Address.size()) {
        const std::size_t end = std::min(Address.find('&', from), Address.size());
        const std::string parameter = Address.substr(from, end - from);
        if (!parameter.empty() && MailParameterName(parameter).rfind("attach", 0) != 0)
            kept += (kept.empty() ? "" : "&") + parameter;
        from = end + 1;
    }
    return Address.substr(0, q) + (kept.empty() ? "" : "?" + kept);
}

} // namespace

std::optional<std::string> MailAddressOf(const std::string &Target)
{
    if (Target.empty() || HasControlCharacters(Target) ||
        Target.find_first_of(" \t") != std::string::npos)
        return std::nullopt;
    // The scheme matches in any Latin case and is rewritten lower-case; "mailto:" alone gives
    // none.
    if (BeginsWith(UpperCaseLatin(Target), "MAILTO:"))
        return Target.size() > 7
                   ? std::optional<std::string>(WithoutAttachments("mailto:" + Target.substr(7)))
                   : std::nullopt;
    const std::size_t at = Target.find('@');
    if (at == std::string::npos || at == 0 || at + 1 == Target.size() ||
        Target.find_first_of(":/\\?", 0) < at)
        return std::nullopt;
    return WithoutAttachments("mailto:" + Target);
}

std::string ShellFailureMessage(ShellOutcome Outcome, bool Mail, const std::string &X)
{
    switch (Outcome) {
    case ShellOutcome::Done:
        return {};
    case ShellOutcome::OutOfResources:
        return "Операционной системе не хватает памяти или ресурсов."_w;
    case ShellOutcome::FileNotFound:
        return Mail ? std::string() : "Файл "_w + X + " not found";
    case ShellOutcome::PathNotFound:
        return "Path " + X + " not found";
    case ShellOutcome::AccessDenied:
        return "The operating system denied access to the file " + X + ".";
    case ShellOutcome::InvalidProgram:
        return "Файл "_w + X + " is invalid (non-Win32 .EXE or error in .EXE image).";
    case ShellOutcome::SharingViolation:
        return "Sharing violation for " + X + ".";
    case ShellOutcome::NoAssociation:
        return "The filename association for " + X + " is incomplete or invalid.";
    }
    // Reached only for an Outcome value outside the listed enumerators.
    return {};
}

} // namespace qdm
