#include "widgets/TPageControl.h"

namespace qdm {

TPageControl::TPageControl(QWidget *parent) : QTabWidget(parent)
{
}

QIcon TPageControl::ImageAt(int index) const
{
    return index >= 0 && index < Images.size() ? Images[index] : QIcon();
}

} // namespace qdm
