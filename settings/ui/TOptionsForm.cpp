#include "settings/ui/TOptionsForm.h"

namespace qdm {

TOptionsForm::TOptionsForm(QWidget *parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Options"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(606, 494);
}

} // namespace qdm
