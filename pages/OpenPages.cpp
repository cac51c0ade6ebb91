/*
 * Keeps every page in a deque, alongside a second deque of caption keys that stays index for index
 * with it. Since nothing is ever erased, an index names the same page for the whole run. Every
 * setter goes through `Page`, so an out-of-range index (the journal's -1 included) is ignored
 * silently. Most setters signal only on a real change. `ClosePage` moves the current page off
 * before `Close` hides it, and `ForgetAll` builds on both.
 */
#include "pages/OpenPages.h"

#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "pages/AnswerRouting.h"

namespace qdm {
namespace {

// The one function that builds both the stored keys and the looked-up ones, so the two always
// compare alike.
std::string CaptionKey(const std::string &Caption)
{
    return UpperCaseWin(TrimCopy(Caption));
}

} // namespace

OpenPages::OpenPages(QObject *parent) : QObject(parent)
{
}

// A linear search where the first match wins: `Add` can make pages with the same key, and then the
// earliest one is found.
int OpenPages::IndexOf(const std::string &Caption) const
{
    const std::string key = CaptionKey(Caption);
    for (std::size_t i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i] == key)
            return static_cast<int>(i);
    }
    return -1;
}

const FormPage *OpenPages::Find(const std::string &Caption) const
{
    const int i = IndexOf(Caption);
    return i < 0 ? nullptr : &m_pages[static_cast<std::size_t>(i)];
}

const FormPage *OpenPages::Current() const
{
    // `SetCurrent` only ever stores -1 or an index `Page` accepted, and pages are never removed,
    // so the index here is always valid.
    return m_current < 0 ? nullptr : &m_pages[static_cast<std::size_t>(m_current)];
}

std::string OpenPages::CurrentCaption() const
{
    const FormPage *page = Current();
    return page ? page->Caption : JournalPageCaption();
}

FormPage *OpenPages::Page(int Index)
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return &m_pages[static_cast<std::size_t>(Index)];
}

// A found page keeps its own FormName and Content; only a new page takes the arguments.
int OpenPages::Open(const std::string &Caption, const std::string &FormName, PageContent Content)
{
    int i = IndexOf(Caption);
    if (i >= 0 && m_pages[static_cast<std::size_t>(i)].Shown)
        return i;
    if (i < 0)
        return Add(Caption, FormName, Content);
    Reopen(i);
    return i;
}

void OpenPages::Reopen(int Index)
{
    FormPage *p = Page(Index);
    if (!p || p->Shown)
        return;
    p->Shown = true;
    emit PageOpened(Index);
}

// Page and key are pushed together, so key i always belongs to page i.
int OpenPages::Add(const std::string &Caption, const std::string &FormName, PageContent Content)
{
    FormPage page;
    page.Caption = Caption;
    page.FormName = FormName;
    page.Content = Content;
    m_pages.push_back(std::move(page));
    m_keys.push_back(CaptionKey(Caption));
    const int i = Count() - 1;
    emit PageOpened(i);
    return i;
}

void OpenPages::SetCaption(int Index, const std::string &Caption)
{
    FormPage *p = Page(Index);
    // The no-change test is exact, so a change of case alone still renames and signals.
    if (!p || p->Caption == Caption)
        return;
    p->Caption = Caption;
    m_keys[static_cast<std::size_t>(Index)] = CaptionKey(Caption);
    emit PageRenamed(Index);
}

void OpenPages::SetFormName(int Index, const std::string &FormName)
{
    if (FormPage *p = Page(Index))
        p->FormName = FormName;
}

void OpenPages::SetReturnCaption(int Index, const std::string &Caption)
{
    if (FormPage *p = Page(Index))
        p->ReturnCaption = Caption;
}

void OpenPages::SetRequest(int Index, const std::string &Request)
{
    if (FormPage *p = Page(Index))
        p->Request = Request;
}

void OpenPages::SetHeader(int Index, const std::string &Header)
{
    if (FormPage *p = Page(Index))
        p->Header = Header;
}

void OpenPages::Fill(int Index, PageContent Content, std::vector<FormPageLine> Lines,
                     TCommandsNArray Commands, std::string Answer, std::string Received,
                     std::size_t Widest)
{
    FormPage *p = Page(Index);
    if (!p)
        return;
    p->Content = Content;
    p->Commands = std::move(Commands);
    p->Answer = std::move(Answer);
    p->Received = std::move(Received);
    // The lines go through ShowLines, so one fill gives exactly one PageFilled.
    ShowLines(Index, std::move(Lines), Widest);
}

void OpenPages::ShowLines(int Index, std::vector<FormPageLine> Lines, std::size_t Widest)
{
    FormPage *p = Page(Index);
    if (!p)
        return;
    p->Lines = std::move(Lines);
    p->Widest = Widest;
    // Marked indexes refer to the old lines, so they are dropped. Example: SelectedLine 10 with 4
    // new lines becomes 3; with no lines it becomes -1.
    p->MarkedLines.clear();
    if (p->SelectedLine >= static_cast<int>(p->Lines.size()))
        p->SelectedLine = static_cast<int>(p->Lines.size()) - 1;
    emit PageFilled(Index);
}

void OpenPages::SetFreshness(int Index, const std::string &Stamp, PageFreshness Freshness)
{
    FormPage *p = Page(Index);
    if (!p || (p->Stamp == Stamp && p->Freshness == Freshness))
        return;
    p->Stamp = Stamp;
    p->Freshness = Freshness;
    emit FreshnessChanged(Index);
}

void OpenPages::SetStamp(int Index, const std::string &Stamp)
{
    if (const FormPage *p = Page(Index))
        SetFreshness(Index, Stamp, p->Freshness);
}

void OpenPages::SetSelectedLine(int Index, int Line)
{
    FormPage *p = Page(Index);
    // Line is not checked against the lines; callers keep it in range.
    if (!p || p->SelectedLine == Line)
        return;
    p->SelectedLine = Line;
    emit SelectionChanged(Index);
}

void OpenPages::SetMarkedLines(int Index, std::vector<int> Lines)
{
    if (FormPage *p = Page(Index))
        p->MarkedLines = std::move(Lines);
}

void OpenPages::SetPinned(int Index, bool Pinned)
{
    if (FormPage *p = Page(Index))
        p->Pinned = Pinned;
}

void OpenPages::SetFont(int Index, const FontInfo &Font)
{
    FormPage *p = Page(Index);
    if (!p || p->Font == Font)
        return;
    p->Font = Font;
    emit FontChanged(Index);
}

void OpenPages::SetQuestionsShown(int Index, bool Shown)
{
    FormPage *p = Page(Index);
    if (!p || p->QuestionsShown == Shown)
        return;
    p->QuestionsShown = Shown;
    emit QuestionsShownChanged(Index);
}

void OpenPages::ClearQuestions(int Index)
{
    // No state is held here; it only signals for an existing page.
    if (Page(Index))
        emit QuestionsCleared(Index);
}

void OpenPages::SetCloseTime(int Index, const QDateTime &CloseTime)
{
    if (FormPage *p = Page(Index))
        p->CloseTime = CloseTime;
}

void OpenPages::SetCurrent(int Index)
{
    // Only the range is checked: a closed page can become current, while any index outside the
    // range means the journal.
    if (!Page(Index))
        Index = kJournalPage;
    if (Index == m_current)
        return;
    m_current = Index;
    emit CurrentChanged(Index);
}

void OpenPages::ActivateByCaption(const std::string &Caption)
{
    const int i = IndexOf(Caption);
    // The open pages are searched first; the journal caption counts only when no page bears it.
    if (i >= 0)
        SetCurrent(i);
    else if (CaptionKey(Caption) == CaptionKey(JournalPageCaption()))
        SetCurrent(kJournalPage);
}

void OpenPages::Close(int Index)
{
    FormPage *p = Page(Index);
    if (!p || !p->Shown)
        return;
    p->Shown = false;
    // The shown request becomes the bare form request, so a later refresh asks for the form
    // without its former arguments.
    p->Request = "·R "_w + p->FormName + "·"_w;
    emit PageClosed(Index);
}

void OpenPages::ClosePage(int Index)
{
    const FormPage *p = Page(Index);
    if (!p)
        return;
    if (Index == m_current) {
        // The return page must exist, differ from this one and be shown, else the journal becomes
        // current; CurrentChanged comes before PageClosed.
        const int caller = IndexOf(p->ReturnCaption);
        SetCurrent(caller >= 0 && caller != Index && At(caller).Shown ? caller : kJournalPage);
    }
    Close(Index);
}

void OpenPages::ForgetAll()
{
    for (int i = 0; i < Count(); ++i) {
        ClosePage(i);
        // The page keeps its Content, and its selected line ends at -1 since no lines remain; the
        // stamp "0" makes its next showing ask again, while its freshness stays as it was.
        Fill(i, At(i).Content, {}, {}, {}, {});
        SetStamp(i, "0");
    }
}

void OpenPages::SetJournalFreshness(PageFreshness Freshness)
{
    if (m_journalFreshness == Freshness)
        return;
    m_journalFreshness = Freshness;
    emit JournalFreshnessChanged();
}

} // namespace qdm
