/*
 * Reads and writes a form's pin in the per-user profile file, under the form's section, and copies
 * a stored pin onto every open page of that form.
 */
#include "pages/PagePins.h"

#include "pages/OpenPages.h"
#include "platform/ProfileFile.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettingsFile.h"

namespace qdm {
namespace {

bool CanBePinned(const std::string &FormName)
{
    // Empty names and the free-commands form always read as unpinned.
    return !FormName.empty() && FormName != kFreeCommandsForm;
}

} // namespace

bool ReadFormPin(const Session &S, const std::string &FormName)
{
    const std::string path = UserIniPath(S);
    // With no user file path, the pin reads as false without the file being opened.
    return CanBePinned(FormName) && !path.empty() &&
           ProfileFile(path).ReadBool(FormName, keys::Pin, keys::DefaultPin);
}

bool ReadActivePagePin(const Session &S, OpenPages &Pages)
{
    const int i = Pages.CurrentIndex();
    // With no current page, nothing is read and the result is false.
    if (i < 0)
        return false;
    Pages.SetPinned(i, ReadFormPin(S, Pages.At(i).FormName));
    return Pages.At(i).Pinned;
}

bool StoreFormPin(const Session &S, OpenPages &Pages, const std::string &FormName, bool Pinned)
{
    const std::string path = UserIniPath(S);
    if (FormName.empty() || path.empty())
        return false;
    if (!ProfileFile(path).WriteBool(FormName, keys::Pin, Pinned))
        return false; // the pages keep the pin that is stored
    // All open pages of the form get the new pin, not only the active one, and only after the
    // write succeeded.
    for (int i = 0; i < Pages.Count(); ++i) {
        if (Pages.At(i).FormName == FormName)
            Pages.SetPinned(i, Pinned);
    }
    return true;
}

} // namespace qdm
