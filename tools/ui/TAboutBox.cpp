#include "tools/ui/TAboutBox.h"

#include "core/Win1251.h"

namespace qdm {

TAboutBox::TAboutBox(QWidget *parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(WinToQString("О программе Zuzade-RU"_w));
    resize(557, 339);
}

} // namespace qdm
