// Joins the server link and the main window: the link's cursor, timer and
// status-bar hooks act on the window, the dispatcher sends through
// `SendRequest`, and `SendAndProcess` hands its answers to
// `ProcessServerAnswer`.
#pragma once

namespace qdm {

class TForm1;

// Installs the joins for `form`; `DisconnectLink` removes them again.
void ConnectLinkToMainWindow(TForm1 &form);
void DisconnectLink();

} // namespace qdm
