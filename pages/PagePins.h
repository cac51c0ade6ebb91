// The pin of a form: kept in the per-user file (the form's section, key
// "Pin"), so that every page of the form, in this run and later ones,
// shows it. A pinned page is not closed by Enter.
#pragma once

#include <string>

namespace qdm {

class OpenPages;
class Session;

// The form name of the page of free commands, which is never pinned.
inline constexpr char kFreeCommandsForm[] = "temp~~~";

// True when the user's file pins form FormName; false for no form name, the
// page of free commands and before a user is known.
bool ReadFormPin(const Session &S, const std::string &FormName);

// The active page's pin read again from the user's file into the page:
// whether it is pinned (never the journal page).
bool ReadActivePagePin(const Session &S, OpenPages &Pages);

// Stores the pin of form FormName in the user's file and on every open page
// of that form. False (nothing stored) without a form name, before a user
// is known, or when the file could not be written.
bool StoreFormPin(const Session &S, OpenPages &Pages, const std::string &FormName, bool Pinned);

} // namespace qdm
