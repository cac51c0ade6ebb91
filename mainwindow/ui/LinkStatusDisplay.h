// Joins the server link and the main window: the hourglass and the status
// bar follow the link's signals (`TimeOutTimer` follows them through
// `ConnectLinkToIdleTimers`, mainwindow/ui/IdleTimers.h); the link's problems are
// shown, and its late-answer question asked, through the session's dialogs
// (an Information box, Yes/No, No by default).
#pragma once

namespace qdm {

class Link;
class TForm1;

void ConnectLinkToMainWindow(Link &link, TForm1 &form);

} // namespace qdm
