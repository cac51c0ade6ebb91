// The requests about one operation of the journal, and what the journal
// needs from the session to read operation lines.
//
// Keys travel only when they name a registered operation
// (`IsRegisteredOperationKey`): a journal without rows, a plain text row or
// the empty key sends nothing.
#pragma once

#include "journal/OperationRecord.h"

#include <QDate>
#include <string>

namespace qdm {

class Session;

// The postings of the operation Key: "R __SYS000 ·" + Key + "·" (letter R,
// context Key: a pop-up window captioned with the key).
std::string PostingsRequest(const std::string &Key);
// The document of the operation Key: "L " + Key (letter L, context
// "TabSheet").
std::string DocumentRequest(const std::string &Key);

// The journal of the day of an operation, for the journal jump: "J O MC=" +
// month text + "," + month text + " " + day text + "," + day text + " ALL" +
// JournalFilter, the texts as the parsed line shows them (two digits).
std::string JournalDayQuery(const O &Rec, const std::string &JournalFilter);
// The journal that shows an operation of Month/Day, without the journal
// filter: the reporting period's (`JournalQuery`) when the day lies in it,
// else that day's.
std::string JournalQueryAround(const Session &S, unsigned Month, unsigned Day);

// The defaults a parse takes from the login state (today's day and month,
// the reporting year, the user) and the system's date (Today).
OperationDefaults OperationDefaultsOf(const Session &S, const QDate &Today = QDate::currentDate());

} // namespace qdm
