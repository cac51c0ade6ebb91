#include "widgets/StatusPanel.h"

namespace qdm {

StatusPanel::StatusPanel(QWidget *parent) : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void StatusPanel::SetPanelWidth(int Width)
{
    if (Width == m_width)
        return;
    m_width = Width;
    updateGeometry();
}

void StatusPanel::GrowTo(int Width)
{
    if (Width > m_width)
        SetPanelWidth(Width);
}

QSize StatusPanel::sizeHint() const
{
    return {m_width, QLabel::sizeHint().height()};
}

QSize StatusPanel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

} // namespace qdm
