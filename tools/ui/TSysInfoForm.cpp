#include "tools/ui/TSysInfoForm.h"

namespace qdm {

TSysInfoForm::TSysInfoForm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("SysInfoForm"));
    setWindowTitle(QStringLiteral("SysInfo"));
}

} // namespace qdm
