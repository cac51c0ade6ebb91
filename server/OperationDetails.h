// What the journal asks about one operation, and deleting operations.
//
// "R __SYS000 ·k·": the postings of operation k, one per member: debit and
// credit account, amount, comment, as a box-drawn table under a title line.
// "L k": the operation's document (a cash order, a payment order, a
// delivery note, a payroll slip or a note, after the kind's first level).
// Both answer "E-25: нет опеpации с ключом k" for a key no operation has.
//
// "D k" lines (one request may hold several): every key must exist (a
// repeated key counts once; the members of a group go together), or the
// answer is E-25 for the first unknown key and nothing is deleted. The
// answer to a deletion is "удалено операций: n".
#pragma once

#include "server/Books.h"

#include <string>
#include <vector>

namespace qdm::server {

// Code page 866.
std::string PostingsAnswer(const BookData &books, const std::string &key);
std::string DocumentAnswer(const BookData &books, const std::string &key);

// Windows-1251. `requestId` as for Register.
std::string DeleteOperations(Books &books, const std::vector<std::string> &keys,
                             const std::string &requestId);

} // namespace qdm::server
