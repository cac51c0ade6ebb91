#include "tools/ui/TSpeedometerForm.h"

#include "core/Win1251.h"

namespace qdm {

TSpeedometerForm::TSpeedometerForm(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("SpeedometerForm"));
    setWindowTitle(WinToQString("Спидометр"_w));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(217, 188);
}

} // namespace qdm
