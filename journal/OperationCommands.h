// What the operation editor's commands New, Replace and Delete send, and how
// they read the server's answers. No windows here: the window layer
// (journal/ui/OperationCommandButtons.h) asks the questions, sends the
// requests and shows the messages these routines give.
//
// Keys: a row takes part in Replace or Delete only with a key of the form
// four capital Latin letters, "-", three digits that names a registered
// operation (never the empty key "AAAA-000" or the sentinel "ZZZZ-999"):
// anything else in the key column (a row typed or copied in the editor, a
// brace row) is never sent, so a command cannot reach an operation the
// editor does not show.
//
// Texts are Windows-1251; requests hold one command a line, each followed
// by CRLF.
#pragma once

#include "journal/EntryGrid.h"

#include <string>
#include <vector>

namespace qdm {

// The rows Replace deletes and registers again: every row with a key,
// marked rows included. Without such a row both requests are '' (Replace
// then only registers the rows).
struct ReplacePlan {
    int Count = 0;             // rows with a key
    std::string CheckRequest;  // "J O KEY=" + key, one line per key
    std::string DeleteRequest; // "D " + key, one line per key
    // The operators of those rows, each once, in row order.
    std::vector<std::string> Operators;
    // Not empty when Replace must not run: the rows do not all come from
    // operations of one date (registering them again under the editor's one
    // date would move some of them silently).
    std::string Refusal;
};
ReplacePlan PlanReplace(const EntryGrid &Grid);

// The rows Delete removes: every row marked "X" that holds a key.
struct DeletePlan {
    int Count = 0;                      // marked rows with a key
    std::string Request;                // "D " + key, one line per key (each key once)
    std::vector<std::string> Operators; // of those rows, each once, in row order
    // Not empty when nothing is to be deleted: no row is marked, or the
    // marked rows hold no key.
    std::string Refusal;
};
DeletePlan PlanDelete(const EntryGrid &Grid);

// The operators that are not UserName, joined by ", "; '' when all are his.
std::string OtherOperators(const std::vector<std::string> &Operators, const std::string &UserName);

// A New or a Replace registered its text: the trimmed answer is the key of
// the new operation.
bool IsRegisteredAnswer(const std::string &Answer);
// The check of Replace found an operation missing: the refusal text
// "нет опеpации с ключом" after the answer's first character.
bool CheckFoundMissingOperation(const std::string &Answer);
// The delete went through: the answer reports "удалено" and holds no
// server error. (A link failure is the caller's to rule out.)
bool DeleteSucceeded(const std::string &Answer);
// A delete answer that reports deletions and errors at once.
bool DeletePartlyFailed(const std::string &Answer);

// What the user is told of a write whose answer never came after the
// request may have reached the server: What names what is unknown
// ("зарегистрирована ли операция"), LinkText is the link's own text.
std::string UnknownResultText(const std::string &What, const std::string &LinkText);

} // namespace qdm
