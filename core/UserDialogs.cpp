/*
 * Every shortcut and message overload passes an Ok button and an Ok default to the one virtual
 * Show, so a subclass implements only that call. AskYesNo is true only when Show returns Yes;
 * defaultYes chooses the answer an unattended run takes. StderrDialogs prints each box and returns
 * that default.
 */
#include "core/UserDialogs.h"

#include "core/UserMessage.h"
#include "core/Win1251.h"

#include <cstdio>

namespace qdm {

BoxAnswer StderrDialogs::Show(BoxKind, const std::string &caption, const std::string &text,
                              BoxButtons, BoxAnswer defaultAnswer)
{
    // Caption and text are converted from Windows-1251 to UTF-8 for stderr; kind and buttons are
    // ignored, so every box prints the same way.
    std::fprintf(stderr, "[%s] %s\n", WinToUtf8(caption).c_str(), WinToUtf8(text).c_str());
    return defaultAnswer;
}

void UserDialogs::ShowInfo(const std::string &text, const std::string &caption)
{
    Show(BoxKind::Information, caption, text, BoxButtons::Ok, BoxAnswer::Ok);
}

void UserDialogs::ShowWarning(const std::string &text, const std::string &caption)
{
    Show(BoxKind::Warning, caption, text, BoxButtons::Ok, BoxAnswer::Ok);
}

void UserDialogs::ShowErrorBox(const std::string &text, const std::string &caption)
{
    Show(BoxKind::Error, caption, text, BoxButtons::Ok, BoxAnswer::Ok);
}

bool UserDialogs::AskYesNo(const std::string &text, const std::string &caption, BoxKind kind,
                           bool defaultYes)
{
    return Show(kind, caption, text, BoxButtons::YesNo,
                defaultYes ? BoxAnswer::Yes : BoxAnswer::No) == BoxAnswer::Yes;
}

bool UserDialogs::ShowError(const std::string &Text)
{
    // The box text comes from ErrorMessage, so it is framed the same as a handed-back error.
    Show(ErrorMessage(Text));
    return true;
}

void UserDialogs::Show(const UserMessage &Message)
{
    Show(Message.Kind, Message.Caption, Message.Text, BoxButtons::Ok, BoxAnswer::Ok);
}

void UserDialogs::Show(const std::vector<UserMessage> &Messages)
{
    for (const UserMessage &m : Messages)
        Show(m);
}

} // namespace qdm
