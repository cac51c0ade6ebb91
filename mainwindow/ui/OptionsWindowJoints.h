// Joins the options window and the main window:
// * the menu items "Отчетный период", `ReportRange`, "Опции" show the
//   window; "Сегодня" makes the period today and closes it as "Close" does
//   (the editor makes its operation date today after that, by its own joint
//   to the command);
// * "Close" saves the main window's position and gives the active page the
//   font of its form; after the window has rebuilt the header
//   (`TOptionsForm::OptionsChanged`) the active form page is stale and the
//   deferred refresh of the pages starts;
// * the world clock's captions go to the menu, the server's user list to
//   the options window. (The journal follows the window's
//   `JournalViewChanged` through `OptionsWindowOnDemand::JournalLookChosen`.)
#pragma once

#include "core/Win1251.h"
#include "widgets/CommandActions.h"

#include <QAction>
#include <QObject>
#include <functional>
#include <string>

namespace qdm {

class AnswerDispatcher;
class TForm1;
class TOptionsForm;

// All of the above for a window made up front; the user list comes from
// Dispatcher, the active page is its pages'.
void ConnectOptionsWindow(TOptionsForm &Options, TForm1 &Form, AnswerDispatcher &Dispatcher);

// The parts of it, for a window made on first use: the menu items, which ask
// Options for the window (Context ends the joints); the window's signals to
// the main window; a clock's captions (the window's, or a clock of its own
// with the same signals) to the menu.
void ConnectOptionsMenu(TForm1 &Form, QObject *Context,
                        const std::function<TOptionsForm &()> &Options);
void ConnectOptionsWindowToMainWindow(TOptionsForm &Options, TForm1 &Form,
                                      AnswerDispatcher &Dispatcher);
template <class Clock> void ConnectClockCaptions(Clock &C, CommandActions &Actions)
{
    QAction *time = Actions[Command::TimeMenue];
    QObject::connect(&C, &Clock::ClockCaptionChanged, time,
                     [time](const std::string &Caption) { time->setText(WinToQString(Caption)); });
    QObject::connect(&C, &Clock::ClockItemCaptionChanged, time,
                     [&Actions](int Index, const std::string &Caption) {
                         if (QAction *item = Actions.TimeMenueItem(Index))
                             item->setText(WinToQString(Caption));
                     });
}

// The font section of a page's request: "F" for "·F"; otherwise the text
// after the first "R ", up to the next "·", trimmed; '' when there is none.
std::string PageFontSection(const std::string &Request);

} // namespace qdm
