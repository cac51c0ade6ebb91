#include "mainwindow/ui/OptionsWindowLink.h"

#include "core/Session.h"
#include "core/TextPieces.h"
#include "mainwindow/ui/AnswerDispatcher.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "settings/FormFonts.h"
#include "settings/ui/TOptionsForm.h"
#include "widgets/ControlSearch.h"
#include "widgets/ControlTag.h"
#include "widgets/ScreenFonts.h"
#include "widgets/TPageControl.h"

#include <QListWidget>
#include <functional>

namespace qdm {

namespace {

// Step 5 of "Close": the lists of the active page take its form's font.
void ApplyActivePageFont(TForm1 &Form)
{
    QWidget *page = Form.Pages().ActivePage();
    if (!page)
        return;
    const std::string section = PageFontSection(HintOf(page));
    if (section.empty())
        return;
    Session &S = Form.session();
    LoadFormFont(S, section, S.FormFont);
    for (QWidget *w : ChildWidgets(page))
        if (auto *list = qobject_cast<QListWidget *>(w))
            list->setFont(ToQFont(S.FormFont, list->font()));
}

// After the header was rebuilt: the active form page is stale, and the
// pages are refreshed a second later as the auto-refresh regime says.
void MarkActivePageStale(TForm1 &Form)
{
    if (auto *sheet = qobject_cast<TMyTabSheet *>(Form.Pages().ActivePage()))
        sheet->SetPageStamp("");
    Form.Pages().RefreshFormsSoon();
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

void ConnectOptionsWindowToMainWindow(TOptionsForm &Options, TForm1 &Form)
{
    QObject::connect(&Options, &TOptionsForm::Closing, &Form, [&Form] {
        Form.SavePosition();
        ApplyActivePageFont(Form);
    });
    QObject::connect(&Options, &TOptionsForm::OptionsChanged, &Form,
                     [&Form] { MarkActivePageStale(Form); });
}

void ConnectOptionsWindow(TOptionsForm &Options, TForm1 &Form)
{
    ConnectOptionsMenu(Form, &Options, [&Options]() -> TOptionsForm & { return Options; });
    ConnectClockCaptions(Options, Form.Actions());
    ConnectOptionsWindowToMainWindow(Options, Form);
    QObject::connect(&Form.Dispatcher(), &AnswerDispatcher::UsersListArrived, &Options,
                     &TOptionsForm::SetUsers);
}

} // namespace qdm
