// The tab header of a page control in as many rows as its tabs need (a
// plain tab bar keeps one row, which makes a window with many pages wider
// than the screen). Tabs fill a row from the left; a row that is full starts
// the next one; with more than one row every row is stretched to the whole
// width, and the row of the current tab is drawn last, next to the page
// (the rows above keep their cyclic order). A tab wider than the header is
// cut to its width, its text elided. Hidden tabs take no place.
//
// It replaces the tab bar of `PageTabs` (widgets/PageTabs.h) and
// keeps the tab bar's own state (texts, icons, visibility, text colours,
// the current index and its signals); only the geometry, the painting and
// the mouse are its own. Its size hint asks for the rows needed at the
// width of the page control, so the control never grows wider for its tabs.
#pragma once

#include <QPointer>
#include <QStyle>
#include <QTabBar>
#include <vector>

class QStylePainter;

namespace qdm {

class TabRows : public QTabBar {
    Q_OBJECT
public:
    explicit TabRows(QWidget *parent = nullptr);

    // The visible tabs in rows for a header Width wide, from the top down.
    std::vector<std::vector<int>> RowsFor(int Width) const;
    // Where tab Index lies at the header's present width; empty when hidden.
    QRect TabRect(int Index) const;
    // The tab at Pos; -1 for none.
    int TabAt(const QPoint &Pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The rows are as high as a tab with a picture (of `iconSize`) even
    // while no tab shows one: the header, and every page under it, keep
    // their place when the first picture comes or the last one goes. Off
    // unless set.
    void SetKeepIconRoom(bool On);

signals:
    // The user chose tab Index (a click, or a key on the header); emitted
    // after `currentChanged`.
    void TabChosen(int Index);

protected:
    // The kept measure (`TabHint`): the tab bar's own layout asks for every
    // shown tab's at every change of a tab.
    QSize tabSizeHint(int Index) const override;
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    struct Layout {
        std::vector<std::vector<int>> Rows; // display order, top first
        std::vector<QRect> Rects;           // by tab index; empty: hidden
        int RowHeight = 0;
    };
    Layout LayoutFor(int Width) const;
    // `tabSizeHint` of tab Index, measured again only when what it depends on
    // changed: the header is laid out several times for every paint and
    // every page opened, and each measure lays out the caption's text.
    QSize TabHint(int Index) const;
    int NaturalWidth() const;
    // The width the page control gives the header.
    int AvailableWidth() const;
    void PaintTab(QStylePainter &p, const Layout &l, int Index) const;

    // What a tab's size hint depends on besides the header's font and style.
    struct KeptHint {
        QString text;
        qint64 icon = 0;
        bool selected = false;
        const QWidget *buttons[2] = {nullptr, nullptr};
        QSize hint;
    };
    // What every tab's hint depends on; another clears the kept hints.
    struct HintBasis {
        QPointer<QStyle> style; // a style that went matches no tab
        QFont font;
        QSize iconSize;
        int shape = 0;
        int elide = 0;
        bool documentMode = false;
        bool expanding = false;
        bool operator==(const HintBasis &o) const
        {
            return style == o.style && font == o.font && iconSize == o.iconSize &&
                   shape == o.shape && elide == o.elide && documentMode == o.documentMode &&
                   expanding == o.expanding;
        }
    };
    mutable std::vector<KeptHint> m_hints; // by tab index
    mutable HintBasis m_hintBasis;

    int m_hover = -1;
    int m_rowsAtLastHint = 0;
    bool m_keepIconRoom = false;
};

} // namespace qdm
