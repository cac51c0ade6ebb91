// The journal of operations (command "J O ...").
//
//   J O MC=m1,m2 d1,d2 ALL|USER=A,B[ SUM=lo,hi][ WORD=·c·][ PATH=·n1·n2·]
//   J O KEY=k
//
// The numbers are read leniently (leading zeros and extra blanks are
// fine: the journal jump sends them zero-padded). The period runs from day
// d1 of month m1 to day d2 of month m2. SUM keeps the operations whose amount
// lies between lo and hi (a bound that is not a number is no bound), WORD
// those whose comment holds c (any case), PATH those whose levels (the
// question pairs aside) begin with n1, n2, ... (the breadcrumb captions the
// editor's filter sends).
//
// The answer is a status line, then one operation line per operation:
//   "O PD=p DC=d MC=m amount·path·\x7Ffield···comment·operator·stamp·key"
// (no amount and a blank after the month for a kind without amount). The
// members of a group share the group's key and stand between a "{" line
// (its amount word is the number of members) and a "}" line.
//
// "J O KEY=k" answers the status line "OK операция k" and the operation's
// line (a group's first member), with no line break after it: the journal
// jump reads the whole answer as one operation line, and the key is the
// text after the last "·". A key no operation has answers
// "E-25: нет опеpации с ключом k" (Latin "p"); the empty key "AAAA-000" and
// the sentinel "ZZZZ-999" answer the status line alone.
#pragma once

#include "server/Books.h"

#include <cstddef>
#include <string>

namespace qdm::server {

// The answer (Windows-1251) to the journal command `command` (the text
// after "J O", "·" included). An answer that would grow beyond `maxBytes`
// is refused with an "E-" line.
std::string JournalAnswer(const BookData &books, const std::string &command, std::size_t maxBytes);

// The operation line of `o` as the journal sends it (Windows-1251).
std::string OperationLine(const Operation &o);

// The answer to "J O KEY=k" for an unknown key.
std::string NoOperationAnswer(const std::string &key);

} // namespace qdm::server
