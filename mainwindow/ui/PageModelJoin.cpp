/*
 * Mirrors the tab sheets of a page control into OpenPages through a hash from sheet to page index.
 * Each sheet put into the control is taken once, matched to a page by caption or added as a new
 * one. From then on, each StateChanged copies the sheet's fields into the model, while
 * DrawFreshness writes the other way and sets a flag so that this copy does not echo back. The
 * control's current tab and a list's current row are forwarded to the model too.
 */
#include "mainwindow/ui/PageModelJoin.h"

#include "mainwindow/ui/FormPages.h"
#include "pages/OpenPages.h"
#include "pages/PagePins.h"
#include "widgets/TMyListBox.h"
#include "widgets/TMyTabSheet.h"
#include "widgets/TPageControl.h"

#include <QPointer>

namespace qdm {
namespace {

// Turns a tab image index back into freshness; any image other than the current or the marked one
// counts as stale.
PageFreshness FreshnessOfImage(int Image)
{
    switch (Image) {
    case kPageImageCurrent:
        return PageFreshness::Current;
    case kPageImageMarked:
        return PageFreshness::Marked;
    default:
        return PageFreshness::Stale;
    }
}

} // namespace

PageModelJoin::PageModelJoin(Session &S, QTabWidget *PageControl, OpenPages &Pages)
    : QObject(&Pages), m_session(S), m_pageControl(PageControl), m_pages(Pages)
{
    // With no control there is nothing to follow, and no connections are made.
    if (!PageControl)
        return;
    if (auto *pc = qobject_cast<TPageControl *>(PageControl))
        connect(pc, &TPageControl::PageInserted, this,
                [this](QWidget *page, int) { PageInserted(page); });
    connect(PageControl, &QTabWidget::currentChanged, this, &PageModelJoin::CurrentChanged);
    // Sheets already in the control are taken now, because PageInserted is only announced for
    // sheets added later.
    for (int i = 0; i < PageControl->count(); ++i)
        PageInserted(PageControl->widget(i));
}

void PageModelJoin::PageInserted(QWidget *Page)
{
    auto *sheet = qobject_cast<TMyTabSheet *>(Page);
    if (!sheet || m_index.contains(sheet))
        return; // the journal page, or a page taken already
    // A page the dispatcher opened before its sheet existed is that sheet's.
    const std::string caption = sheet->Caption();
    // A page with the same caption that no sheet holds yet is reopened and bound to this sheet;
    // with an empty caption, no match, or a match already held, a new page is added.
    int i = caption.empty() ? -1 : m_pages.IndexOf(caption);
    if (i >= 0 && m_index.key(i, nullptr) == nullptr)
        m_pages.Reopen(i);
    else
        i = m_pages.Add(caption, sheet->FormName());
    m_index.insert(sheet, i);
    m_pages.SetPinned(i, ReadFormPin(m_session, sheet->FormName()));
    // The sheet's current state is copied into the model at once, before it reports any change.
    SheetChanged(sheet);
    connect(sheet, &TMyTabSheet::StateChanged, this, [this, sheet] { SheetChanged(sheet); });
    // On destruction, only the hash entry goes, so SheetOf stops returning the sheet while its
    // page stays in OpenPages.
    connect(sheet, &QObject::destroyed, this, [this, sheet] { m_index.remove(sheet); });
    // The current index is sent again because the newly taken sheet may be the current one.
    CurrentChanged(m_pageControl->currentIndex());
}

TMyTabSheet *PageModelJoin::SheetOf(int Index) const
{
    return const_cast<TMyTabSheet *>(m_index.key(Index, nullptr));
}

void PageModelJoin::DrawFreshness(int Index)
{
    TMyTabSheet *sheet = SheetOf(Index);
    if (!sheet)
        return;
    const FormPage &page = m_pages.At(Index);
    // While the flag is set, SheetChanged ignores the StateChanged signals these setters cause, so
    // the model is not rewritten from its own drawing.
    m_drawing = true;
    sheet->SetPageStamp(page.Stamp);
    sheet->SetImageIndex(static_cast<int>(page.Freshness));
    m_drawing = false;
}

void PageModelJoin::SheetChanged(TMyTabSheet *Sheet)
{
    const int i = IndexOf(Sheet);
    if (i < 0 || m_drawing)
        return;
    m_pages.SetCaption(i, Sheet->Caption());
    m_pages.SetFormName(i, Sheet->FormName());
    // Tab visibility drives the model: a hidden tab closes the page and a visible one reopens it.
    if (!Sheet->TabVisible())
        m_pages.Close(i);
    else
        m_pages.Reopen(i);
    m_pages.SetRequest(i, Sheet->Request());
    m_pages.SetReturnCaption(i, Sheet->HelpKeyword());
    m_pages.SetFreshness(i, Sheet->PageStamp(), FreshnessOfImage(Sheet->ImageIndex()));
}

void PageModelJoin::CurrentChanged(int Index)
{
    const auto *sheet = qobject_cast<const TMyTabSheet *>(m_pageControl->widget(Index));
    m_pages.SetCurrent(sheet ? IndexOf(sheet) : -1);
}

void PageModelJoin::FollowList(TMyTabSheet *Page, QWidget *Content)
{
    auto *list = qobject_cast<TMyListBox *>(Content);
    if (!Page || !list)
        return;
    // The page index is taken once, here, and every later row change of the list reports to that
    // index.
    const int index = IndexOf(Page);
    connect(list, &QListWidget::currentRowChanged, this,
            [this, index](int row) { m_pages.SetSelectedLine(index, row); });
}

} // namespace qdm
