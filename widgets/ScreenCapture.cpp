/*
 * Puts a picture of a widget, grabbed as it is drawn, onto the clipboard; a null widget leaves the
 * clipboard as it was.
 */
#include "widgets/ScreenCapture.h"

#include <QApplication>
#include <QClipboard>
#include <QWidget>

namespace qdm {

void CopyMainFormImage(QWidget *mainForm)
{
    if (!mainForm)
        return;
    QApplication::clipboard()->setPixmap(mainForm->grab());
}

} // namespace qdm
