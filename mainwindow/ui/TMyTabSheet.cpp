/*
 * Draws one open form page on its tab, while every read and write goes to the shared `OpenPages`,
 * so the sheet holds only its index and its control parts. The constructor connects the open,
 * close, rename and freshness signals, each filtered to this sheet's index, to the draw step it
 * affects. Reads go through `Page()`, which falls back to an empty page once the pages are gone or
 * the index is past their count; setters then do nothing. Drawing finds the tab widget above the
 * sheet's stacked-widget parent and skips any call whose value the tab already has.
 */
#include "mainwindow/ui/TMyTabSheet.h"

#include "core/Win1251.h"
#include "pages/OpenPages.h"
#include "widgets/PageTabs.h"
#include "widgets/TMyListBox.h"

#include <QStackedWidget>
#include <QTextEdit>

namespace qdm {
namespace {

// Maps a tab image index back to a freshness: the values of `Current` and `Marked` map to
// themselves, and every other index counts as `Stale`.
PageFreshness FreshnessOfImage(int Image)
{
    switch (Image) {
    case static_cast<int>(PageFreshness::Current):
        return PageFreshness::Current;
    case static_cast<int>(PageFreshness::Marked):
        return PageFreshness::Marked;
    default:
        return PageFreshness::Stale;
    }
}

} // namespace

TMyTabSheet::TMyTabSheet(OpenPages &Pages, int Index, QWidget *parent)
    : QWidget(parent), m_pages(&Pages), m_index(Index)
{
    // The sheet draws what happens to its own page.
    const auto mine = [this](void (TMyTabSheet::*Draw)()) {
        // Each signal carries the index of the page it concerns, so with sheets for pages 0 to 4 a
        // rename of page 2 redraws only the sheet whose `m_index` is 2.
        return [this, Draw](int Changed) {
            if (Changed == m_index)
                (this->*Draw)();
        };
    };
    connect(&Pages, &OpenPages::PageOpened, this, mine(&TMyTabSheet::DrawShown));
    // A close goes to `DrawShown` as well, which hides the tab and the sheet.
    connect(&Pages, &OpenPages::PageClosed, this, mine(&TMyTabSheet::DrawShown));
    connect(&Pages, &OpenPages::PageRenamed, this, mine(&TMyTabSheet::DrawCaption));
    connect(&Pages, &OpenPages::FreshnessChanged, this, mine(&TMyTabSheet::DrawImage));
}

const FormPage &TMyTabSheet::Page() const
{
    // The pages outlive their sheets but for the end of a run, when a
    // sheet may still be asked while its window goes.
    static const FormPage gone;
    // `m_pages` becomes null once the `OpenPages` is destroyed; an index at or past `Count()` also
    // yields the static empty page, so the returned reference stays valid.
    return m_pages && m_index < m_pages->Count() ? m_pages->At(m_index) : gone;
}

const std::string &TMyTabSheet::PageStamp() const
{
    return Page().Stamp;
}

void TMyTabSheet::SetPageStamp(const std::string &v)
{
    if (m_pages)
        m_pages->SetStamp(m_index, v);
}

const std::string &TMyTabSheet::FormName() const
{
    return Page().FormName;
}

void TMyTabSheet::SetFormName(const std::string &v)
{
    if (m_pages)
        m_pages->SetFormName(m_index, v);
}

const std::string &TMyTabSheet::Request() const
{
    return Page().Request;
}

void TMyTabSheet::SetRequest(const std::string &v)
{
    if (m_pages)
        m_pages->SetRequest(m_index, v);
}

const QDateTime &TMyTabSheet::CloseTime() const
{
    return Page().CloseTime;
}

void TMyTabSheet::SetCloseTime(const QDateTime &v)
{
    if (m_pages)
        m_pages->SetCloseTime(m_index, v);
}

QWidget *TMyTabSheet::Content() const
{
    if (m_parts.List)
        return m_parts.List;
    return m_parts.Text;
}

const std::string &TMyTabSheet::HelpKeyword() const
{
    return Page().ReturnCaption;
}

void TMyTabSheet::SetHelpKeyword(const std::string &v)
{
    if (m_pages)
        m_pages->SetReturnCaption(m_index, v);
}

std::string TMyTabSheet::Caption() const
{
    return Page().Caption;
}

void TMyTabSheet::SetCaption(const std::string &caption)
{
    if (m_pages)
        m_pages->SetCaption(m_index, caption);
}

int TMyTabSheet::ImageIndex() const
{
    return static_cast<int>(Page().Freshness);
}

void TMyTabSheet::SetImageIndex(int index)
{
    // The page's current stamp is passed along with the new freshness.
    if (m_pages)
        m_pages->SetFreshness(m_index, PageStamp(), FreshnessOfImage(index));
}

bool TMyTabSheet::TabVisible() const
{
    return Page().Shown;
}

void TMyTabSheet::SetTabVisible(bool visible)
{
    if (!m_pages)
        return;
    // The tab itself changes only when the resulting `PageOpened` or `PageClosed` signal reaches
    // `DrawShown`.
    if (visible)
        m_pages->Reopen(m_index);
    else
        m_pages->Close(m_index);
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
    // `indexOf` takes a non-const widget, hence the cast.
    return pc ? pc->indexOf(const_cast<TMyTabSheet *>(this)) : -1;
}

// The page control lays its tabs out again at every text or icon set, the
// same or not: only a change is drawn.
void TMyTabSheet::DrawCaption()
{
    const int i = PageIndex();
    if (i < 0)
        return;
    const QString caption = WinToQString(Caption());
    if (PageControl()->tabText(i) != caption)
        PageControl()->setTabText(i, caption);
}

void TMyTabSheet::DrawImage()
{
    const int i = PageIndex();
    if (i < 0)
        return;
    auto *images = qobject_cast<PageTabs *>(PageControl());
    // Without a `PageTabs` control the icon is empty; equal cache keys mean the same icon is
    // already set.
    const QIcon icon = images ? images->ImageAt(ImageIndex()) : QIcon();
    if (PageControl()->tabIcon(i).cacheKey() != icon.cacheKey())
        PageControl()->setTabIcon(i, icon);
}

void TMyTabSheet::DrawShown()
{
    const int i = PageIndex();
    const bool shown = TabVisible();
    // The page control lays itself out and repaints whole at every call:
    // only for a change.
    if (i >= 0 && PageControl()->isTabVisible(i) != shown)
        PageControl()->setTabVisible(i, shown);
    // A closed page's sheet is hidden even when it is in no page control; a reopened one is not
    // shown here.
    if (!shown)
        hide();
}

void TMyTabSheet::DrawTab()
{
    const int i = PageIndex();
    if (i < 0)
        return;
    // Each step checks the page index again on its own.
    DrawCaption();
    DrawImage();
    DrawShown();
}

} // namespace qdm
