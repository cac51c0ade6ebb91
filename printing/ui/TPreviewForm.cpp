#include "printing/ui/TPreviewForm.h"

#include "core/Win1251.h"

namespace qdm {

TPreviewForm::TPreviewForm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("PreviewForm"));
    setWindowTitle(WinToQString("Просмотр перед печатью"_w));
    setGeometry(665, 341, 255, 258);
}

} // namespace qdm
