/*
 * Lays the tabs out in rows by its own rules and paints, hit-tests and handles the mouse against
 * that layout, while the tab bar keeps the tab data and the current index. LayoutFor is the one
 * source of geometry: painting, TabAt, TabRect and the size hints each compute it afresh from a
 * width, with per-tab hints cached in TabHint so the repeated layouts stay cheap. sizeHint records
 * how many rows it asked for, and resizeEvent relays out the page control only when a resize
 * changes that count. Clicks and keys that move the current tab are reported as TabChosen after
 * the tab bar's own signals.
 */
#include "widgets/TabRows.h"

#include <QHoverEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QToolTip>
#include <algorithm>

namespace qdm {

TabRows::TabRows(QWidget *parent) : QTabBar(parent)
{
    setObjectName(QStringLiteral("TabRows"));
    setUsesScrollButtons(false);
    // Eliding is done in PaintTab against each tab's final rect, so the tab bar measures full
    // texts.
    setElideMode(Qt::ElideNone);
    setDrawBase(false);
    // Hover events drive m_hover, the tab drawn as under the mouse.
    setAttribute(Qt::WA_Hover);
}

QSize TabRows::TabHint(int Index) const
{
    const HintBasis basis{style(),     font(),         iconSize(), static_cast<int>(shape()),
                          elideMode(), documentMode(), expanding()};
    if (!(basis == m_hintBasis)) {
        m_hints.clear();
        m_hintBasis = basis;
    }
    // Hints are kept by index, so after an insert or removal an entry may describe another tab;
    // the comparison below catches that and measures again.
    if (m_hints.size() != static_cast<std::size_t>(count()))
        m_hints.resize(static_cast<std::size_t>(count()));
    KeptHint &kept = m_hints[static_cast<std::size_t>(Index)];
    const QString text = tabText(Index);
    const qint64 icon = tabIcon(Index).cacheKey();
    const bool selected = Index == currentIndex();
    const QWidget *buttons[2] = {tabButton(Index, LeftSide), tabButton(Index, RightSide)};
    if (kept.hint.isValid() && kept.text == text && kept.icon == icon &&
        kept.selected == selected && kept.buttons[0] == buttons[0] && kept.buttons[1] == buttons[1])
        return kept.hint;
    kept = {text, icon, selected, {buttons[0], buttons[1]}, QTabBar::tabSizeHint(Index)};
    return kept.hint;
}

QSize TabRows::tabSizeHint(int Index) const
{
    // Out-of-range indices go to the tab bar unchanged, so TabHint only ever sees valid ones.
    return Index >= 0 && Index < count() ? TabHint(Index) : QTabBar::tabSizeHint(Index);
}

int TabRows::NaturalWidth() const
{
    int sum = 0;
    for (int i = 0; i < count(); ++i)
        if (isTabVisible(i))
            sum += TabHint(i).width();
    return sum;
}

int TabRows::AvailableWidth() const
{
    const int natural = NaturalWidth();
    const QWidget *control = parentWidget();
    // Capped at the page control's width, so the header never asks to be wider; before the control
    // has a width the natural width is used.
    return control && control->width() > 0 ? std::min(natural, control->width()) : natural;
}

void TabRows::SetKeepIconRoom(bool On)
{
    if (On == m_keepIconRoom)
        return;
    m_keepIconRoom = On;
    updateGeometry();
    update();
}

TabRows::Layout TabRows::LayoutFor(int Width) const
{
    Layout l;
    // A zero or negative width counts as one pixel.
    Width = std::max(Width, 1);
    std::vector<int> widths(static_cast<std::size_t>(count()), 0);
    // A tab without a picture is as high as its text; with one, as high as
    // the taller of the two.
    const int iconRoom =
        m_keepIconRoom ? std::max(0, iconSize().height() - fontMetrics().height()) : 0;
    int x = 0;
    for (int i = 0; i < count(); ++i) {
        if (!isTabVisible(i))
            continue;
        const QSize hint = TabHint(i);
        // Only tabs without an icon get the extra room: an icon size 24 high and a font 16 high
        // add 8 pixels to each text-only tab.
        const int room = iconRoom > 0 && tabIcon(i).isNull() ? iconRoom : 0;
        l.RowHeight = std::max(l.RowHeight, hint.height() + room);
        // A tab wider than the header is cut to its width.
        const int w = std::min(hint.width(), Width);
        widths[static_cast<std::size_t>(i)] = w;
        // A tab starts a new row when it would pass the right edge; the first visible tab always
        // opens one.
        if (l.Rows.empty() || x + w > Width) {
            l.Rows.emplace_back();
            x = 0;
        }
        l.Rows.back().push_back(i);
        x += w;
    }
    // The current tab's row next to the page, the others in cyclic order.
    for (std::size_t r = 0; r + 1 < l.Rows.size(); ++r) {
        const auto &row = l.Rows[r];
        if (std::find(row.begin(), row.end(), currentIndex()) != row.end()) {
            // The current tab's row ends up last and the others keep their cycle: rows A, B, C
            // with the current tab in B become C, A, B. A current tab already in the last row, or
            // hidden, leaves the order as it is.
            std::rotate(l.Rows.begin(), l.Rows.begin() + static_cast<long>(r) + 1, l.Rows.end());
            break;
        }
    }
    l.Rects.assign(static_cast<std::size_t>(count()), QRect());
    // A single row keeps its natural widths; several rows are each stretched to the full width.
    const bool stretch = l.Rows.size() > 1;
    for (std::size_t r = 0; r < l.Rows.size(); ++r) {
        const auto &row = l.Rows[r];
        int used = 0;
        for (int i : row)
            used += widths[static_cast<std::size_t>(i)];
        const int extra = stretch ? Width - used : 0;
        const int n = static_cast<int>(row.size());
        x = 0;
        for (int j = 0; j < n; ++j) {
            const int i = row[static_cast<std::size_t>(j)];
            // The extra pixels are spread by differences of rounded-down shares, so they add up
            // exactly: extra 10 over 3 tabs gives 3, 3 and 4.
            const int w = widths[static_cast<std::size_t>(i)] + extra * (j + 1) / n - extra * j / n;
            // Every row has the same height, the tallest tab's in any row.
            l.Rects[static_cast<std::size_t>(i)] =
                QRect(x, static_cast<int>(r) * l.RowHeight, w, l.RowHeight);
            x += w;
        }
    }
    return l;
}

std::vector<std::vector<int>> TabRows::RowsFor(int Width) const
{
    return LayoutFor(Width).Rows;
}

QRect TabRows::TabRect(int Index) const
{
    if (Index < 0 || Index >= count())
        return {};
    return LayoutFor(width()).Rects[static_cast<std::size_t>(Index)];
}

int TabRows::TabAt(const QPoint &Pos) const
{
    const Layout l = LayoutFor(width());
    // Hidden tabs have empty rects and so are never hit.
    for (int i = 0; i < count(); ++i)
        if (l.Rects[static_cast<std::size_t>(i)].contains(Pos))
            return i;
    return -1;
}

QSize TabRows::sizeHint() const
{
    const int width = AvailableWidth();
    const Layout l = LayoutFor(width);
    const int rows = static_cast<int>(l.Rows.size());
    // Recorded for resizeEvent to compare against; the cast is needed because sizeHint is const.
    const_cast<TabRows *>(this)->m_rowsAtLastHint = rows;
    // With no visible tab there are no rows, and the tab bar's own hint is used.
    if (rows == 0)
        return QTabBar::sizeHint();
    return {width, rows * l.RowHeight};
}

QSize TabRows::minimumSizeHint() const
{
    // One row of one narrow tab: the page control may be as narrow as the
    // window wants; its tabs then take more rows.
    const Layout l = LayoutFor(AvailableWidth());
    // An average character width of 7 gives 4*7+16 = 44 pixels, or less if all tabs together are
    // narrower.
    return {std::min(NaturalWidth(), 4 * fontMetrics().averageCharWidth() + 16),
            l.RowHeight > 0 ? l.RowHeight : QTabBar::minimumSizeHint().height()};
}

void TabRows::PaintTab(QStylePainter &p, const Layout &l, int Index) const
{
    QStyleOptionTab opt;
    initStyleOption(&opt, Index);
    opt.rect = l.Rects[static_cast<std::size_t>(Index)];
    // Hover is drawn only on an enabled tab, and the sunken state is always cleared.
    opt.state.setFlag(QStyle::State_MouseOver, Index == m_hover && isTabEnabled(Index));
    opt.state.setFlag(QStyle::State_Sunken, false);
    for (const auto &row : l.Rows) {
        const auto at = std::find(row.begin(), row.end(), Index);
        if (at == row.end())
            continue;
        const int j = static_cast<int>(at - row.begin());
        const int n = static_cast<int>(row.size());
        // Position and selected neighbour are judged within the tab's own row, so the first tab of
        // each row draws as Beginning.
        opt.position = n == 1       ? QStyleOptionTab::OnlyOneTab
                       : j == 0     ? QStyleOptionTab::Beginning
                       : j == n - 1 ? QStyleOptionTab::End
                                    : QStyleOptionTab::Middle;
        const int prev = j > 0 ? row[static_cast<std::size_t>(j - 1)] : -1;
        const int next = j + 1 < n ? row[static_cast<std::size_t>(j + 1)] : -1;
        opt.selectedPosition =
            prev >= 0 && prev == currentIndex()   ? QStyleOptionTab::PreviousIsSelected
            : next >= 0 && next == currentIndex() ? QStyleOptionTab::NextIsSelected
                                                  : QStyleOptionTab::NotAdjacent;
        break;
    }
    // A tab cut to the header's width shows its text elided.
    const QRect text = style()->subElementRect(QStyle::SE_TabBarTabText, &opt, this);
    opt.text =
        fontMetrics().elidedText(opt.text, Qt::ElideRight, text.width(), Qt::TextShowMnemonic);
    p.drawControl(QStyle::CE_TabBarTab, opt);
}

void TabRows::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    const Layout l = LayoutFor(width());
    // The current tab last: it overlaps its neighbours and the page.
    for (const auto &row : l.Rows)
        for (int i : row)
            if (i != currentIndex())
                PaintTab(p, l, i);
    const int current = currentIndex();
    // A hidden current tab has an empty rect and is not painted; no current tab (-1) is skipped
    // too.
    if (current >= 0 && current < count() && !l.Rects[static_cast<std::size_t>(current)].isEmpty())
        PaintTab(p, l, current);
}

void TabRows::mousePressEvent(QMouseEvent *e)
{
    // Only a left press on a tab is taken; anything else is ignored and goes on to the parent.
    const int i = e->button() == Qt::LeftButton ? TabAt(e->position().toPoint()) : -1;
    if (i < 0) {
        e->ignore();
        return;
    }
    e->accept();
    // tabBarClicked is emitted for every hit, disabled and current tabs included; TabChosen only
    // when the current tab changes, after setCurrentIndex has sent currentChanged.
    emit tabBarClicked(i);
    if (!isTabEnabled(i) || i == currentIndex())
        return;
    setCurrentIndex(i);
    emit TabChosen(i);
}

void TabRows::mouseMoveEvent(QMouseEvent *e)
{
    e->accept(); // no dragging of tabs
}

void TabRows::mouseReleaseEvent(QMouseEvent *e)
{
    // Accepted without calling the tab bar, so its own release handling does not run.
    e->accept();
}

void TabRows::mouseDoubleClickEvent(QMouseEvent *e)
{
    const int i = TabAt(e->position().toPoint());
    if (i >= 0)
        emit tabBarDoubleClicked(i);
    e->accept();
}

void TabRows::wheelEvent(QWheelEvent *e)
{
    e->ignore(); // the wheel scrolls what lies under the header, never its pages
}

void TabRows::keyPressEvent(QKeyEvent *e)
{
    const int before = currentIndex();
    QTabBar::keyPressEvent(e);
    // Only a key that moved the current tab is reported.
    if (currentIndex() != before)
        emit TabChosen(currentIndex());
}

void TabRows::resizeEvent(QResizeEvent *e)
{
    // The base handles the resize first; the row count at the new width is then compared with what
    // the last size hint asked for.
    QTabBar::resizeEvent(e);
    // Another width may need another number of rows: the page control lays
    // itself out again with the height they take.
    if (static_cast<int>(RowsFor(width()).size()) != m_rowsAtLastHint)
        updateGeometry();
}

bool TabRows::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
    case QEvent::HoverLeave: {
        // Leaving clears the hover; enter and move look up the tab under the pointer, and only a
        // change repaints.
        const int hover = e->type() == QEvent::HoverLeave
                              ? -1
                              : TabAt(static_cast<QHoverEvent *>(e)->position().toPoint());
        if (hover != m_hover) {
            m_hover = hover;
            update();
        }
        // Hover events are consumed here and not passed to the tab bar.
        return true;
    }
    case QEvent::ToolTip: {
        const auto *help = static_cast<QHelpEvent *>(e);
        // The tab is found in this header's own rects; a tab without a tooltip, or none under the
        // pointer, hides any shown one.
        const int i = TabAt(help->pos());
        if (i >= 0 && !tabToolTip(i).isEmpty())
            QToolTip::showText(help->globalPos(), tabToolTip(i), this);
        else
            QToolTip::hideText();
        return true;
    }
    default:
        return QTabBar::event(e);
    }
}

} // namespace qdm
