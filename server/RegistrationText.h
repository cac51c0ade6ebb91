// Reading a registration (command letter O): the registration text the
// operation editor composes, read into operations and checked against the
// books; Registration.h writes what it reads.
//
// A registration text is one operation line, or a group: an opening line
// whose path is "{" and whose amount word is the number of the editor's rows,
// the member lines, and a closing line whose path is "}". An operation line:
//   "O PD=p DC=d MC=m  amount ·level·level··question·answer·level·\x7Fvalue···comment·"
// The levels lead from level 1 down to a kind without children; a question
// node is written as an empty level, its question and the answer; the field
// values follow in the kind's order.
//
// The answer is the new key, one key for a whole group (its members share
// it), one line per unit of the text. Anything wrong answers one line
// beginning "E-" that names it, and then nothing of the request is written.
#pragma once

#include "server/BookData.h"

#include <string>
#include <vector>

namespace qdm::server {

// The units (single operations or groups) of a registration text, checked
// against `books`: members carry everything but their key. Returns '' or
// the error answer line (Windows-1251).
std::string ReadRegistration(const BookData &books, const std::vector<std::string> &lines,
                             const std::string &user, std::vector<std::vector<Operation>> *units);

// The days of `month` in `year`.
int DaysInMonth(int month, int year);

} // namespace qdm::server
