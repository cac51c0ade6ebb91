#include "widgets/OwnedControls.h"

#include "widgets/ControlSearch.h"

#include <QWidget>
#include <algorithm>

namespace qdm {

void FreeOwnedComponents(QWidget *Component)
{
    std::vector<QWidget *> owned = ChildWidgets(Component);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        QWidget *w = *it;
        w->hide();
        w->setParent(nullptr);
        w->deleteLater();
    }
}

void FreeAllControls(QWidget *Control)
{
    FreeOwnedComponents(Control);
}

void SetOwnedVisible(QWidget *Owner, bool Visible)
{
    for (QWidget *w : ChildWidgets(Owner))
        w->setVisible(Visible);
}

void FlowLayout(QWidget *Owner, bool Fit, int Indent)
{
    const std::vector<QWidget *> owned = ChildWidgets(Owner);
    if (owned.empty())
        return;
    int x = 5;
    int y = 5;
    int rowHeight = 0;
    for (QWidget *c : owned) {
        const QWidget *parent = c->parentWidget();
        const int clientWidth = parent ? parent->contentsRect().width() : 0;
        // The test holds for the first control too: one that does not fit
        // starts a second row at Y = 10.
        if (clientWidth - 5 < x + c->width()) {
            y = y + rowHeight + 5;
            if (y > 5)
                x = Indent + 5;
        }
        c->move(x, y);
        x = c->x() + c->width();
        rowHeight = c->height(); // the last control's height, not the row's tallest
    }
    const int h = owned.back()->height();
    const int height = Fit ? y + 5 + h + 5 : std::max(y + h + 8, Owner->height());
    // A panel in a layout keeps its height only as a fixed one.
    Owner->setFixedHeight(height);
}

} // namespace qdm
