/*
 * Decides the idle time-out and the page auto-close from session fields and regime texts. These
 * functions change only the named Session fields and return decisions for the caller to carry out.
 */
#include "link/IdleTimeout.h"

#include "core/Session.h"
#include "settings/RegimesFile.h"

#include <algorithm>

namespace qdm {

bool IdleTimeOutExpired(const Session &S)
{
    return S.IdleFlag && S.LoggedIn && TimeOutIntervalMs(S) > 0;
}

void StartIdleInterval(Session &S)
{
    S.IdleFlag = true;
}

void DropPassword(Session &S)
{
    S.Credentials = S.UserName + "\xB7\xB7";
    S.LoggedIn = false;
}

int MinOpenForms(const Session &S)
{
    long long n = 0;
    if (!RegimeNumber(S.Regimes.MinOpenFormsText, n))
        return 2;
    // Clamped so the value fits an int. For example, 5000000 becomes 100000. With -1, even zero
    // open pages exceed it.
    return static_cast<int>(std::clamp<long long>(n, -1, 100000));
}

qint64 AutoCloseSeconds(const Session &S)
{
    long long minutes = 0;
    if (!RegimeNumber(S.Regimes.AutoCloseMinutesText, minutes) || minutes <= 0)
        return 0;
    // Capping the minutes keeps the multiplication by 60 from overflowing.
    constexpr long long longest = 100LL * 365 * 24 * 60; // a century of minutes
    return std::min(minutes, longest) * 60;
}

AutoCloseDecision DecideAutoClose(const std::vector<PageForClosing> &Pages, int MinOpen,
                                  const QDateTime &Now)
{
    AutoCloseDecision d;
    const auto open = std::count_if(Pages.begin(), Pages.end(),
                                    [](const PageForClosing &p) { return p.TabVisible; });
    if (open <= MinOpen) {
        d.RenewCloseTimes = true;
        return d;
    }
    // Searching from the end picks the last qualifying page. Only one page is chosen per decision.
    for (int i = static_cast<int>(Pages.size()) - 1; i >= 0; --i) {
        const PageForClosing &p = Pages[static_cast<std::size_t>(i)];
        if (p.FormPage && p.TabVisible && !p.Active && p.CloseTime.isValid() && p.CloseTime < Now) {
            d.Close = i;
            break;
        }
    }
    return d;
}

} // namespace qdm
