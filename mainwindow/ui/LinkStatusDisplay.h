// Joins the server link and the main window: the hourglass, `TimeOutTimer`
// and the status bar follow the link's signals.
#pragma once

namespace qdm {

class Link;
class TForm1;

void ConnectLinkToMainWindow(Link &link, TForm1 &form);

} // namespace qdm
