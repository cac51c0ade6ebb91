// The open pages of the document area in their order (the journal page, the
// first tab, is not among them), the current one, and what happens to them.
//
// A page is never removed: closing hides it and keeps its content for the
// next time its form is opened, so an index names the same page for the
// whole run. The main window fills the pages as answers arrive
// (`PageAnswers`) and draws them; other parts read them:
//
//     const FormPage *page = form.PageModel().Current();
//     if (page && page->Content == PageContent::List) ... page->Lines ...
//
// Signals say what happened, after it happened, with the page's index.
#pragma once

#include "pages/FormPage.h"

#include <QObject>
#include <deque>
#include <string>

namespace qdm {

class OpenPages : public QObject {
    Q_OBJECT
public:
    explicit OpenPages(QObject *parent = nullptr);

    int Count() const { return static_cast<int>(m_pages.size()); }
    // Index 0 .. Count() - 1.
    const FormPage &At(int Index) const { return m_pages.at(static_cast<std::size_t>(Index)); }
    // The page whose caption equals Caption, both trimmed and upper-cased
    // (Windows-1251); -1 for none.
    int IndexOf(const std::string &Caption) const;
    const FormPage *Find(const std::string &Caption) const;

    // The active page; none while the journal page (or nothing) is active.
    const FormPage *Current() const;
    int CurrentIndex() const { return m_current; }

    // The page of Caption, made when there is none (with FormName); a
    // closed page is shown again. Announces `PageOpened` when the page was
    // made or reopened. Returns its index.
    int Open(const std::string &Caption, const std::string &FormName);
    // A new page whatever the captions of the others (a page whose caption
    // comes later). Announces `PageOpened`.
    int Add(const std::string &Caption, const std::string &FormName);
    // Shows a closed page again; announces `PageOpened`.
    void Reopen(int Index);
    // Announces `PageRenamed` when the caption changed.
    void SetCaption(int Index, const std::string &Caption);
    void SetFormName(int Index, const std::string &FormName);
    void SetReturnCaption(int Index, const std::string &Caption);
    // The request the page's content answers, and the header it went with.
    void SetRequest(int Index, const std::string &Request);
    void SetHeader(int Index, const std::string &Header);
    // New content: lines, commands and the answer they came from.
    // Announces `PageFilled`.
    void Fill(int Index, PageContent Content, std::vector<FormPageLine> Lines,
              TCommandsNArray Commands, std::string Answer, std::string Received);
    // Announces `FreshnessChanged` when stamp or freshness changed.
    void SetFreshness(int Index, const std::string &Stamp, PageFreshness Freshness);
    void SetSelectedLine(int Index, int Line);
    void SetPinned(int Index, bool Pinned);
    // -1: the journal page (or none). Announces `CurrentChanged` on a change.
    void SetCurrent(int Index);
    // Hides the page and resets its request to "·R " + FormName + "·".
    // Announces `PageClosed`; closing a closed page changes nothing.
    void Close(int Index);

signals:
    void PageOpened(int Index);
    void PageRenamed(int Index);
    void PageFilled(int Index);
    void FreshnessChanged(int Index);
    void CurrentChanged(int Index);
    void PageClosed(int Index);

private:
    FormPage *Page(int Index);

    // A deque: references to pages stay valid while pages are added.
    std::deque<FormPage> m_pages;
    // Each page's caption as `IndexOf` compares it (trimmed, upper case),
    // kept with the caption: every form opened looks through all pages.
    std::deque<std::string> m_keys;
    int m_current = -1;
};

} // namespace qdm
