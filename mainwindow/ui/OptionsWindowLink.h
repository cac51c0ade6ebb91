// Joins the options window and the main window:
// * the menu items "Отчетный период", `ReportRange`, "Опции" show the
//   window; "Сегодня" makes the period today and closes it as "Close" does,
//   and the editor's operation date becomes today;
// * "Close" saves the main window's position and gives the active page the
//   font of its form; after the window has rebuilt the header
//   (`TOptionsForm::OptionsChanged`) the active form page is stale and the
//   deferred refresh of the pages starts;
// * the world clock's captions go to the menu, the server's user list to
//   the options window, the journal look to the journal (`JournalLookChosen`).
#pragma once

#include <string>

namespace qdm {

class TForm1;
class TOptionsForm;

void ConnectOptionsWindow(TOptionsForm &Options, TForm1 &Form);

// The font section of a page's request: "F" for "·F"; otherwise the text
// after the first "R ", up to the next "·", trimmed; '' when there is none.
std::string PageFontSection(const std::string &Request);

} // namespace qdm
