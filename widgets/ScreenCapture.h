// The picture of a window onto the clipboard.
#pragma once

class QWidget;

namespace qdm {

// The picture of `mainForm` (as on screen) onto the clipboard.
void CopyMainFormImage(QWidget *mainForm);

} // namespace qdm
