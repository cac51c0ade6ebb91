#include "core/UserDialogs.h"

#include "core/Win1251.h"

#include <cstdio>

namespace qdm {
namespace {

class FallbackDialogs final : public UserDialogs {
public:
    BoxAnswer Show(BoxKind, const std::string &caption, const std::string &text, BoxButtons,
                   BoxAnswer defaultAnswer) override
    {
        std::fprintf(stderr, "[%s] %s\n", WinToUtf8(caption).c_str(), WinToUtf8(text).c_str());
        return defaultAnswer;
    }
};

FallbackDialogs g_fallback;
UserDialogs *g_current = nullptr;

} // namespace

UserDialogs &Dialogs()
{
    return g_current ? *g_current : g_fallback;
}

UserDialogs *SetDialogs(UserDialogs *d)
{
    UserDialogs *old = g_current;
    g_current = d;
    return old;
}

void ShowInfo(const std::string &text, const std::string &caption)
{
    Dialogs().Show(BoxKind::Information, caption, text, BoxButtons::Ok, BoxAnswer::Ok);
}

void ShowWarning(const std::string &text, const std::string &caption)
{
    Dialogs().Show(BoxKind::Warning, caption, text, BoxButtons::Ok, BoxAnswer::Ok);
}

void ShowErrorBox(const std::string &text, const std::string &caption)
{
    Dialogs().Show(BoxKind::Error, caption, text, BoxButtons::Ok, BoxAnswer::Ok);
}

bool AskYesNo(const std::string &text, const std::string &caption, BoxKind kind, bool defaultYes)
{
    return Dialogs().Show(kind, caption, text, BoxButtons::YesNo,
                          defaultYes ? BoxAnswer::Yes : BoxAnswer::No) == BoxAnswer::Yes;
}

} // namespace qdm
