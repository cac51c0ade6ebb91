/*
 * Keeps a form page's data on the page and mirrors its caption, icon and tab visibility onto the
 * tab that holds it, found through the parent stacked widget. Outside a page control those three
 * are only stored, and SyncTab copies them over once the page is inserted; inside one, caption and
 * visibility are read back from the tab. StateChanged reports changes to listeners.
 */
#include "widgets/TMyTabSheet.h"

#include "core/Win1251.h"
#include "widgets/TPageControl.h"

#include <QStackedWidget>

namespace qdm {

TMyTabSheet::TMyTabSheet(QWidget *parent) : QWidget(parent)
{
}

void TMyTabSheet::SetPageStamp(const std::string &v)
{
    // An equal value changes nothing: no repaint, no signal.
    if (v == m_pageStamp)
        return;
    m_pageStamp = v;
    update();
    emit StateChanged();
}

void TMyTabSheet::SetFormName(const std::string &v)
{
    if (v == m_formName)
        return;
    m_formName = v;
    update();
    emit StateChanged();
}

void TMyTabSheet::SetCloseTime(const QDateTime &v)
{
    if (v == m_closeTime)
        return;
    // A new close time repaints the page but emits no StateChanged.
    m_closeTime = v;
    update();
}

void TMyTabSheet::SetRequest(const std::string &v)
{
    if (v == m_request)
        return;
    m_request = v;
    update();
    emit StateChanged();
}

QTabWidget *TMyTabSheet::PageControl() const
{
    // A tab widget's pages sit in its private stacked widget.
    auto *stack = qobject_cast<QStackedWidget *>(parentWidget());
    return stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
}

int TMyTabSheet::PageIndex() const
{
    QTabWidget *pc = PageControl();
    // -1 both without a page control and when the control does not hold this page; indexOf takes a
    // non-const widget, hence the cast.
    return pc ? pc->indexOf(const_cast<TMyTabSheet *>(this)) : -1;
}

std::string TMyTabSheet::Caption() const
{
    const int i = PageIndex();
    return i >= 0 ? QStringToWin(PageControl()->tabText(i)) : m_caption;
}

void TMyTabSheet::SetCaption(const std::string &caption)
{
    // No equality check: every call emits StateChanged, even for the same caption.
    m_caption = caption;
    const int i = PageIndex();
    if (i >= 0)
        PageControl()->setTabText(i, WinToQString(caption));
    emit StateChanged();
}

void TMyTabSheet::SetImageIndex(int index)
{
    // The same icon again: the page control is neither laid out nor
    // repainted (every fill of a page sets its icon).
    const int i = PageIndex();
    // Outside a control the index is only stored, with a signal only if it differs from the old
    // one.
    if (index == m_imageIndex && i >= 0)
        return;
    const bool changed = index != m_imageIndex;
    m_imageIndex = index;
    if (changed)
        emit StateChanged();
    if (i < 0)
        return;
    auto *pc = qobject_cast<TPageControl *>(PageControl());
    // A control that is not a TPageControl has no images, so the tab gets an empty icon.
    PageControl()->setTabIcon(i, pc ? pc->ImageAt(index) : QIcon());
}

bool TMyTabSheet::TabVisible() const
{
    const int i = PageIndex();
    return i >= 0 ? PageControl()->isTabVisible(i) : m_tabVisible;
}

void TMyTabSheet::SetTabVisible(bool visible)
{
    // Stored even outside a control, for SyncTab to apply later; there no signal is emitted.
    m_tabVisible = visible;
    const int i = PageIndex();
    // The page control lays itself out and repaints whole at every call:
    // only for a change.
    if (i >= 0 && PageControl()->isTabVisible(i) != visible) {
        PageControl()->setTabVisible(i, visible);
        emit StateChanged();
    }
}

void TMyTabSheet::SetHelpKeyword(const std::string &v)
{
    if (v == m_helpKeyword)
        return;
    m_helpKeyword = v;
    emit StateChanged();
}

void TMyTabSheet::SyncTab()
{
    const int i = PageIndex();
    if (i < 0)
        return;
    QTabWidget *pc = PageControl();
    pc->setTabText(i, WinToQString(m_caption));
    auto *images = qobject_cast<TPageControl *>(pc);
    pc->setTabIcon(i, images ? images->ImageAt(m_imageIndex) : QIcon());
    pc->setTabVisible(i, m_tabVisible);
    emit StateChanged();
}

} // namespace qdm
