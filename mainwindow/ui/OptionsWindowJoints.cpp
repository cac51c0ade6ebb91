#include "mainwindow/ui/OptionsWindowJoints.h"

#include "core/Session.h"
#include "core/TextPieces.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"
#include "settings/FormFonts.h"
#include "settings/ui/TOptionsForm.h"

#include <functional>

namespace qdm {

namespace {

// Step 5 of "Close": the list of the active page takes its form's font.
void ApplyActivePageFont(Session &S, OpenPages &Pages)
{
    const FormPage *page = Pages.Current();
    if (!page)
        return;
    const std::string section = PageFontSection(page->Request);
    if (section.empty())
        return;
    LoadFormFont(S, section, S.FormFont);
    if (page->Content == PageContent::List)
        Pages.SetFont(Pages.CurrentIndex(), S.FormFont);
}

// After the header was rebuilt: the active form page is stale, and the
// pages are refreshed a second later as the auto-refresh regime says.
void MarkActivePageStale(AnswerDispatcher &Dispatcher)
{
    OpenPages &pages = Dispatcher.Pages();
    if (pages.Current())
        pages.SetStamp(pages.CurrentIndex(), "");
    Dispatcher.RefreshFormsSoon();
}

// "Сегодня" of the menu: the period today and the options applied as
// "Close" does. (The editor's operation date follows from its own joint to
// the command, made after this one.)
void NoNameClick(TOptionsForm &Options)
{
    Options.TodayOptionsButtonClick();
    Options.Button1Click();
}

} // namespace

std::string PageFontSection(const std::string &Request)
{
    if (Request == kDotText + "F")
        return "F";
    const std::size_t r = Request.find("R ");
    if (r == std::string::npos)
        return {};
    const std::string rest = Request.substr(r + 2);
    return TrimCopy(rest.substr(0, rest.find(kDot)));
}

void ConnectOptionsMenu(TForm1 &Form, QObject *Context,
                        const std::function<TOptionsForm &()> &Options)
{
    CommandActions &actions = Form.Actions();
    // `ReportRange` runs "Отчетный период" (`N9`).
    QObject::connect(actions[Command::N9], &QAction::triggered, Context,
                     [Options] { Options().ShowOptions(TOptionsForm::Period); });
    QObject::connect(actions[Command::N8], &QAction::triggered, Context,
                     [Options] { Options().ShowOptions(); });
    QObject::connect(actions[Command::NoName], &QAction::triggered, Context,
                     [Options] { NoNameClick(Options()); });
}

void ConnectOptionsWindowToMainWindow(TOptionsForm &Options, TForm1 &Form,
                                      AnswerDispatcher &Dispatcher)
{
    QObject::connect(&Options, &TOptionsForm::Closing, &Form, [&Form, &Dispatcher] {
        Form.SavePosition();
        ApplyActivePageFont(Form.session(), Dispatcher.Pages());
    });
    QObject::connect(&Options, &TOptionsForm::OptionsChanged, &Form,
                     [&Dispatcher] { MarkActivePageStale(Dispatcher); });
}

void ConnectOptionsWindow(TOptionsForm &Options, TForm1 &Form, AnswerDispatcher &Dispatcher)
{
    ConnectOptionsMenu(Form, &Options, [&Options]() -> TOptionsForm & { return Options; });
    ConnectClockCaptions(Options, Form.Actions());
    ConnectOptionsWindowToMainWindow(Options, Form, Dispatcher);
    QObject::connect(&Dispatcher, &AnswerDispatcher::UsersListArrived, &Options,
                     &TOptionsForm::SetUsers);
}

} // namespace qdm
