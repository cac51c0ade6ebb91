#include "pages/OpenPages.h"

#include "core/TextPieces.h"
#include "core/Win1251.h"

namespace qdm {
namespace {

std::string CaptionKey(const std::string &Caption)
{
    return UpperCaseWin(TrimCopy(Caption));
}

} // namespace

OpenPages::OpenPages(QObject *parent) : QObject(parent)
{
}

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
    return m_current < 0 ? nullptr : &m_pages[static_cast<std::size_t>(m_current)];
}

FormPage *OpenPages::Page(int Index)
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return &m_pages[static_cast<std::size_t>(Index)];
}

int OpenPages::Open(const std::string &Caption, const std::string &FormName)
{
    int i = IndexOf(Caption);
    if (i >= 0 && m_pages[static_cast<std::size_t>(i)].Shown)
        return i;
    if (i < 0)
        return Add(Caption, FormName);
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

int OpenPages::Add(const std::string &Caption, const std::string &FormName)
{
    FormPage page;
    page.Caption = Caption;
    page.FormName = FormName;
    m_pages.push_back(std::move(page));
    m_keys.push_back(CaptionKey(Caption));
    const int i = Count() - 1;
    emit PageOpened(i);
    return i;
}

void OpenPages::SetCaption(int Index, const std::string &Caption)
{
    FormPage *p = Page(Index);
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
                     TCommandsNArray Commands, std::string Answer, std::string Received)
{
    FormPage *p = Page(Index);
    if (!p)
        return;
    p->Content = Content;
    p->Lines = std::move(Lines);
    p->Commands = std::move(Commands);
    p->Answer = std::move(Answer);
    p->Received = std::move(Received);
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

void OpenPages::SetSelectedLine(int Index, int Line)
{
    if (FormPage *p = Page(Index))
        p->SelectedLine = Line;
}

void OpenPages::SetPinned(int Index, bool Pinned)
{
    if (FormPage *p = Page(Index))
        p->Pinned = Pinned;
}

void OpenPages::SetCurrent(int Index)
{
    if (!Page(Index))
        Index = -1;
    if (Index == m_current)
        return;
    m_current = Index;
    emit CurrentChanged(Index);
}

void OpenPages::Close(int Index)
{
    FormPage *p = Page(Index);
    if (!p || !p->Shown)
        return;
    p->Shown = false;
    p->Request = "·R "_w + p->FormName + "·"_w;
    emit PageClosed(Index);
}

} // namespace qdm
