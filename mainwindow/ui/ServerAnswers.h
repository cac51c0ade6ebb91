// The answer dispatcher and the form pages it fills.
//
// `ProcessServerAnswer` puts every answer of the server in its place: a
// server form page, the command-line page, a text page, the journal, the
// tree, the user list, a pop-up answer window or a message box. Form pages
// are found again by caption (`FindOrCreateFormPage`), built once
// (`PrepareFormPage`) and asked for again when stale (`RefreshFormSheet`).
//
// Everything that belongs to other parts of the program is reached through
// `AnswerHooks()`: the link (`SendRequest`), the journal and tree loaders,
// the options window's switches and the questions panel. An empty hook does
// nothing (a missing `SendRequest` answers "E-00").
//
// Re-entry: a form's "N:AUTO:" follow-ups run after its own page is filled,
// never in the middle of it, and follow-ups nest at most
// `kMaxFollowUpDepth` deep, so a form that asks for itself cannot loop.
// Messages about a form's lines are collected and shown once after the
// fill. While the dispatcher runs, page changes it makes do not start page
// refreshes (`TForm1::QuietPageChanges`).
#pragma once

#include "core/ui/MyComponents.h"

#include <functional>
#include <string>
#include <vector>

class QTextEdit;

namespace qdm {

class TForm1;

inline constexpr int kMaxFollowUpDepth = 8;

struct AnswerHookSet {
    // One exchange: (request, letter, context, credentials, header, dir).
    std::function<std::string(const std::string &, char, const std::string &, const std::string &,
                              const std::string &, const std::string &)>
        SendRequest;
    std::function<void(const std::string &answer)> LoadJournal;
    std::function<void(const std::string &answer)> LoadOperationTree;
    // The user list of the options window: names with their marks.
    std::function<void(const std::vector<std::string> &names, const std::vector<bool> &marked)>
        FillUsersList;
    // The function buttons of the current line of a form list.
    std::function<void(TMyListBox *list)> ListBoxClick;
    // The questions panel gets the first 200 characters of a form answer.
    std::function<void(TMyTabSheet *page, const std::string &head, QObject *sender)> ShowQuestions;
    // Markup removal of a shown line (false: bad markup).
    std::function<bool(std::string &line, const std::string &section)> StripReportTags;
    // "Показывать команды N: в форме"; off when empty.
    std::function<bool()> ShowNLines;
    // The text of "Авто закрытие неактивных ОФ (минут)"; "15" when empty.
    std::function<std::string()> AutoCloseMinutesText;
    // The "?" button and the argument buttons of a form on its custom panel.
    std::function<void(TMyTabSheet *page, QWidget *customPanel, const std::string &formName)>
        AddFormButtons;
    // The side preview panel of a new page.
    std::function<void(TMyTabSheet *page)> CreatePreviewPanel;
    // `BuildModeKey` and `BuildQuestionAnswers` of the questions panel.
    std::function<void(TMyTabSheet *page)> BuildModeKey;
    std::function<std::string(TMyTabSheet *page)> BuildQuestionAnswers;
};
AnswerHookSet &AnswerHooks();

// The main window the dispatcher works on (registered by the program).
void SetDispatcherWindow(TForm1 *form);

void ProcessServerAnswer(const std::string &Cmd, std::string Answer, char Letter,
                         const std::string &Context, QObject *Sender);

// The minutes of the auto-close field; 5 when it is not a number.
int AutoCloseMinutes();
TMyTabSheet *FindOrCreateFormPage(const std::string &Caption, const std::string &Name);
// The page's list or rich edit, created on first use with the page's panels.
QWidget *PrepareFormPage(QObject *Sender, const std::string &Name, const std::string &Caption,
                         const std::string &ElementKind, const std::string &Request);
// Asks the server again for a page that is not current.
void RefreshFormSheet(QObject *Sender, QWidget *Page);
// `OptionsHeader` + `ModeKey` (at most 56 characters together) + `FormArgs`.
std::string FormRequestHeader();
// Marks the lines of the active page's list that hold the search text (at
// most 100) and shows the count.
void SearchEditChange(QWidget *searchEdit);

} // namespace qdm
