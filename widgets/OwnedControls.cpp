#include "widgets/OwnedControls.h"

#include "widgets/ControlSearch.h"

#include <QSplitter>
#include <QWidget>
#include <algorithm>

namespace qdm {

void FreeControl(QWidget *Control)
{
    Control->hide();
    Control->setParent(nullptr);
    Control->deleteLater();
}

void FreeOwnedComponents(QWidget *Component)
{
    const std::vector<QWidget *> owned = ChildWidgets(Component);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        FreeControl(*it);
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

namespace {

constexpr char kFollowerProperty[] = "qdmFollower";

// A panel in a splitter keeps the splitter movable: it gets at least Height
// of the splitter's room (taken from its neighbours), never a fixed height,
// and it never shrinks below what the user dragged it to.
void GrowInSplitter(QSplitter *splitter, QWidget *owner, int height)
{
    const int index = splitter->indexOf(owner);
    QList<int> sizes = splitter->sizes();
    if (index < 0 || index >= sizes.size())
        return;
    if (!splitter->isVisible() || sizes[index] == 0) {
        if (owner->height() < height)
            owner->resize(owner->width(), height);
        return;
    }
    int missing = height - sizes[index];
    if (missing <= 0)
        return;
    sizes[index] += missing;
    for (int i = 0; i < sizes.size() && missing > 0; ++i) {
        if (i == index)
            continue;
        const int take = std::min(missing, sizes[i]);
        sizes[i] -= take;
        missing -= take;
    }
    sizes[index] -= missing; // what no neighbour could give
    splitter->setSizes(sizes);
}

} // namespace

void SetFollower(QWidget *Control)
{
    Control->setProperty(kFollowerProperty, true);
}

void FlowLayout(QWidget *Owner, bool Fit, int Indent)
{
    std::vector<QWidget *> owned = ChildWidgets(Owner);
    std::erase_if(owned, [](const QWidget *c) { return c->property(kFollowerProperty).toBool(); });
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
    if (auto *splitter = qobject_cast<QSplitter *>(Owner->parentWidget())) {
        GrowInSplitter(splitter, Owner, Fit ? y + 5 + h + 5 : y + h + 8);
        return;
    }
    const int height = Fit ? y + 5 + h + 5 : std::max(y + h + 8, Owner->height());
    // A panel in a layout keeps its height only as a fixed one.
    Owner->setFixedHeight(height);
}

} // namespace qdm
