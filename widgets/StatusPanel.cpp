#include "widgets/StatusPanel.h"

#include <algorithm>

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

QSize StatusPanel::sizeHint() const
{
    const QSize text = QLabel::sizeHint();
    m_width = std::max(m_width, text.width());
    return {m_width, text.height()};
}

QSize StatusPanel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

} // namespace qdm
