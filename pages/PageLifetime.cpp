/*
 * Works out when an idle form page closes, from the session's auto-close minutes option.
 */
#include "pages/PageLifetime.h"

#include "core/Session.h"

#include <QString>

namespace qdm {

int AutoCloseMinutes(const Session &S)
{
    bool ok = false;
    // The text is trimmed, then parsed. Text that does not parse, such as an empty field, gives 5.
    const int minutes =
        QString::fromLatin1(S.Regimes.AutoCloseMinutesText.c_str()).trimmed().toInt(&ok);
    return ok ? minutes : 5;
}

QDateTime PageCloseTime(const Session &S, const QDateTime &Now)
{
    return Now.addSecs(60LL * AutoCloseMinutes(S));
}

} // namespace qdm
