// Soft commands: the texts function buttons keep and the key map runs. A
// soft command closes the page, jumps to an operation in the journal, opens
// an operation in the editor, opens a directory, a program or a mail
// target, or is sent to the server as a request. This file reads and
// composes their texts and runs the journal jump's exchanges; the window
// code (mainwindow/ui/SoftCommandRunner) does the rest.
//
// What the server names here is untrusted: a program is never run through a
// shell (its arguments travel as a list, after the user agreed), mail goes
// only to a mailto: address, and a directory must be a plain local one.
//
// All texts are Windows-1251.
#pragma once

#include "link/RequestLink.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qdm {

class Session;

enum class SoftCommandKind {
    Close,         // "#CLOSE": close the active form page
    JournalJump,   // "J ...": the operation in the journal
    OpenOperation, // "O ...": the operation in the editor
    Directory,     // "DIR path" (any case)
    Program,       // "EXE program [parameters]" (any case)
    Mail,          // "EML target" (any case)
    Request,       // anything else: a request whose answer is shown
};
// C is the command with its blanks trimmed.
SoftCommandKind KindOfSoftCommand(const std::string &C);
// The text after the command's first blank, trimmed.
std::string SoftCommandTarget(const std::string &C);

// A journal jump command made ready: "J O " put in front of a command that
// lacks " O ", and the key it names: the 8 characters after "KEY=" (any
// case), trimmed; '' when it names none.
struct JournalJumpCommand {
    std::string Request;
    std::string Key;
};
JournalJumpCommand PrepareJournalJump(const std::string &C);

// The key of the operation a journal jump's answer holds: an operation line
// ("O", a valid "DC=" day and "MC=" month, the key after the last "·"); none
// when it holds none.
std::optional<std::string> JumpAnswerKey(const std::string &Answer);

// The journal jump's request and its year fallback. The command goes to the
// later year's directory; any failure there (a link failure, a server
// error, an answer without an operation) tries the first year's directory.
// `Year` is the year whose books were asked last (`SecondYear`, or
// `FirstYear` after the fallback): the journal asks for the operation's day
// there, and the session's `ReportYear` follows it. Found: `Answer` is the
// operation's answer and `Key` its key, for the journal to show the
// operation's day; otherwise `Failure` says why.
struct JournalJumpResult {
    bool Found = false;
    std::string Answer;
    std::string Failure;
    std::uint16_t Year = 0;
    std::string Key;
};
JournalJumpResult RunJournalJump(const Session &S, RequestLink &Link, const std::string &Request);

// "EXE": the program, its parameters as written, and the parameters as the
// list of arguments it is started with (split at blanks; a text in double
// quotes is one argument, without its quotes).
struct ProgramCommand {
    std::string Program;
    std::string Parameters;
    std::vector<std::string> Arguments;
};
ProgramCommand SplitProgramCommand(const std::string &Target);
// True when an item of the comma-separated List (trimmed, upper-cased; empty
// items match nothing) occurs in the program's name, upper-cased.
bool IsSidePanelProgram(const std::string &Program, const std::string &List);
// The Yes/No question before a program named by the server is started.
std::string ProgramStartQuestion(const ProgramCommand &Command);

// True for a plain local directory path: absolute, no "..", no scheme
// ("…://"), no network share, no control characters.
bool IsLocalDirectoryPath(const std::string &Path);
std::string MissingDirectoryQuestion(const std::string &Path);
std::string DirectoryNotCreatedMessage(const std::string &Path);

// The mailto: address of an "EML" target: the target itself when it begins
// with "mailto:" (any case), "mailto:" + the target when it is a bare
// address ("name@host"); none for anything else or a target holding
// blanks or control characters. Parameters that would attach a file
// ("attach=", "attachment=", also percent-escaped) are left out.
std::optional<std::string> MailAddressOf(const std::string &Target);

// How opening a program, directory, mail target or web address ended.
enum class ShellOutcome {
    Done,
    OutOfResources, // "Операционной системе не хватает памяти или ресурсов."
    FileNotFound,   // no message for mail
    PathNotFound,
    AccessDenied,
    InvalidProgram,
    SharingViolation,
    NoAssociation,
};
// The error box text of an outcome ('' for none). X is the path, the
// program or the target.
std::string ShellFailureMessage(ShellOutcome Outcome, bool Mail, const std::string &X);

} // namespace qdm
