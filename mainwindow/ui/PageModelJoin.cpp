#include "mainwindow/ui/PageModelJoin.h"

#include "pages/OpenPages.h"
#include "widgets/FormPages.h"
#include "widgets/TMyListBox.h"
#include "widgets/TMyTabSheet.h"
#include "widgets/TPageControl.h"

#include <QPointer>

namespace qdm {
namespace {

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

PageModelJoin::PageModelJoin(Session &S, TPageControl &PageControl1, OpenPages &Pages)
    : QObject(&Pages), m_session(S), m_pageControl(PageControl1), m_pages(Pages)
{
    connect(&PageControl1, &TPageControl::PageInserted, this,
            [this](QWidget *page, int) { PageInserted(page); });
    connect(&PageControl1, &QTabWidget::currentChanged, this, &PageModelJoin::CurrentChanged);
}

void PageModelJoin::PageInserted(QWidget *Page)
{
    auto *sheet = qobject_cast<TMyTabSheet *>(Page);
    if (!sheet)
        return; // the journal page
    const int i = m_pages.Open(sheet->Caption(), sheet->FormName());
    const std::string &name = sheet->FormName();
    m_pages.SetPinned(i, !name.empty() && name != kFreeCommandsForm &&
                             FormIsPinnedInUserFile(m_session, name));
    SheetChanged(sheet);
    connect(sheet, &TMyTabSheet::StateChanged, this, [this, sheet] { SheetChanged(sheet); });
    CurrentChanged(m_pageControl.currentIndex());
}

void PageModelJoin::SheetChanged(TMyTabSheet *Sheet)
{
    const int i = m_pages.IndexOf(Sheet->Caption());
    if (i < 0)
        return;
    if (!Sheet->TabVisible())
        m_pages.Close(i);
    else if (!m_pages.At(i).Shown)
        m_pages.Open(Sheet->Caption(), Sheet->FormName());
    m_pages.SetRequest(i, Sheet->Request());
    m_pages.SetReturnCaption(i, Sheet->HelpKeyword());
    m_pages.SetFreshness(i, Sheet->PageStamp(), FreshnessOfImage(Sheet->ImageIndex()));
}

void PageModelJoin::CurrentChanged(int Index)
{
    const auto *sheet = qobject_cast<const TMyTabSheet *>(m_pageControl.widget(Index));
    m_pages.SetCurrent(sheet ? m_pages.IndexOf(sheet->Caption()) : -1);
}

void PageModelJoin::FollowList(TMyTabSheet *Page, QWidget *Content)
{
    auto *list = qobject_cast<TMyListBox *>(Content);
    if (!Page || !list)
        return;
    QPointer<TMyTabSheet> page(Page);
    connect(list, &QListWidget::currentRowChanged, this, [this, page](int row) {
        if (page)
            m_pages.SetSelectedLine(m_pages.IndexOf(page->Caption()), row);
    });
}

} // namespace qdm
