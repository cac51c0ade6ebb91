// How long a form page stays open without use: it closes (link/IdleTimeout.h
// decides which) once its close time has passed; every showing and every
// refresh of the page moves the close time on.
#pragma once

#include <QDateTime>

namespace qdm {

class Session;

// The minutes of the options field "Авто закрытие неактивных ОФ (минут)";
// 5 when it is not a number.
int AutoCloseMinutes(const Session &S);

// Now plus those minutes. Close times are kept in UTC and compared as
// instants: the local time would cost a time-zone lookup at every page
// shown, and reads the same instant.
QDateTime PageCloseTime(const Session &S, const QDateTime &Now = QDateTime::currentDateTimeUtc());

} // namespace qdm
