// The chart of accounts: creating, renaming and deleting sub-accounts, and
// the expressions ("E [...]") the account editor and the forms ask.
//
//   A ·P·S·name·        creates sub-account S of account P. S is P, a ".",
//                       then more (at most 9 characters, no blanks); the
//                       name at most 90 characters. Answers
//                       "субсчет S создан"; "E-31: субсчет S уже есть ..."
//                       names the last sub-account of P.
//   K S, then A ·P·S·name·   in one request: renames S (its postings stay).
//   K S                 deletes S ("счет S удален"); refused with E-33
//                       while it has postings, a balance or sub-accounts.
//                       The account is the last word, so the editor's
//                       "K Удалить счет S" works too.
//
// Expressions: "[fn arg,...]" terms joined by "+", nested freely:
//   [pa X]  the parent account, between apostrophes; an account of the
//           chart's first level answers "' X '" (it is its own parent); an
//           unknown account answers a line holding "отсутствует"
//   [n2 X]  the title, as it is; an unknown account answers "E-12"
//   [na X]  the title between apostrophes ("'X'" when unknown)
//   [ba X]  the balance at the start of the year (the books keep none: 0)
//   [od X], [ok X]  the debit and the credit turnover of the year
//   [as X]  1 for an open account, 0 for a closed one
//   [sa X,v]  opens (v = 1) or closes (v = 0) X; answers v
//   [cp S,from,len]  part of a text
//   [SED 'station', 'text']  notes what a user looks at; answers 1
// A sum of numbers is written with two decimals; [as] and [sa] as 0 or 1.
#pragma once

#include "server/Books.h"

#include <string>
#include <vector>

namespace qdm::server {

// Windows-1251 answers. `parts` are the "·"-separated fields after "A ".
std::string CreateAccount(Books &books, const std::vector<std::string> &parts,
                          const std::string &requestId);
std::string RenameAccount(Books &books, const std::string &code,
                          const std::vector<std::string> &parts, const std::string &requestId);
std::string DeleteAccount(Books &books, const std::string &argument, const std::string &requestId);

// The answer to "E <expression>" (the text after "E "). When `reported` is
// given, it gets the arguments of the last "[SED ...]" the expression
// evaluated (empty when none).
std::string ExpressionAnswer(Books &books, const std::string &expression,
                             std::vector<std::string> *reported = nullptr);

} // namespace qdm::server
