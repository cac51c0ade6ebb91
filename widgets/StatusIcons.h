// The pictures of the main window's status panels 2 and 3: the state of
// the link by `ConnectionIcon` (0 failed, 3 connected or done, 4
// connecting, 5 waiting for the reply; other numbers: none) and the
// direction of the last transfer by `RateIcon` (0 sent, 1 received).
#pragma once

#include <QIcon>

namespace qdm {

QIcon LinkStateIcon(int Index);
QIcon TransferIcon(int Direction);

} // namespace qdm
