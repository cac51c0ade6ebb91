// The values a new session starts with, set by the login before its second
// batch, and the client-forms directory read from the per-user file.
#pragma once

#include "core/UserMessage.h"

#include <QDate>
#include <string>

namespace qdm {

class Session;

// From Today: `TodayDay`, `TodayMonth`, `DayText`, `MonthText`; the period
// becomes that one day; `OptionsHeader` is built from the regimes and the
// period; `ModeKey` := 24 blanks; the options window's pickers get the day
// in `ReportYear` (the box of a day they refuse is returned,
// `SetOptionsPeriod`), and the period marks are redrawn.
[[nodiscard]] MaybeMessage InitSessionValues(Session &S, const QDate &Today = QDate::currentDate());

// `ClientFormsDir` := [Path] "ClientFormsDir" of the per-user file at Path,
// default `ExeDir`.
void LoadClientFormsDir(Session &S, const std::string &Path);
// The option "Формы на клиенте в этой директории" (`Regimes.ClientFormsEdit`)
// shows Dir, the directory the client forms were scanned in.
void ShowClientFormsDir(Session &S, const std::string &Dir);

} // namespace qdm
