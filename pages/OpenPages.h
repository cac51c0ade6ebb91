// The open pages of the document area in their order (the journal page, the
// first tab, is not among them), the current one, and what happens to them.
//
// A page is never removed: closing hides it and keeps its content for the
// next time its form is opened, so an index names the same page for the
// whole run. The answer dispatcher (pages/AnswerDispatcher.h) fills the
// pages as answers arrive; the windows draw them (mainwindow/ui/FormPages.h)
// and other parts read them:
//
//     const FormPage *page = pages.Current();
//     if (page && page->Content == PageContent::List) ... page->Lines ...
//
// Signals say what happened, after it happened, with the page's index.
#pragma once

#include "pages/FormPage.h"

#include <QObject>
#include <deque>
#include <string>

namespace qdm {

// The journal page: no page of `OpenPages`; `Current()` is none while it is
// the active page.
inline constexpr int kJournalPage = -1;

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
    bool JournalActive() const { return m_current == kJournalPage; }
    // The caption of the active page, the journal's while it is active.
    std::string CurrentCaption() const;

    // The page of Caption, made when there is none (with FormName and
    // Content; the content of a page stays what it was made with); a closed
    // page is shown again. Announces `PageOpened` when the page was made or
    // reopened. Returns its index.
    int Open(const std::string &Caption, const std::string &FormName,
             PageContent Content = PageContent::List);
    // A new page whatever the captions of the others (a page whose caption
    // comes later). Announces `PageOpened`.
    int Add(const std::string &Caption, const std::string &FormName,
            PageContent Content = PageContent::List);
    // Shows a closed page again; announces `PageOpened`.
    void Reopen(int Index);
    // Announces `PageRenamed` when the caption changed.
    void SetCaption(int Index, const std::string &Caption);
    void SetFormName(int Index, const std::string &FormName);
    void SetReturnCaption(int Index, const std::string &Caption);
    // The request the page's content answers, and the header it went with.
    void SetRequest(int Index, const std::string &Request);
    void SetHeader(int Index, const std::string &Header);
    // New content: lines (Widest: `FormPage::Widest`), commands and the
    // answer they came from; the selected line stays where it was, cut to
    // the last line. Announces `PageFilled`.
    void Fill(int Index, PageContent Content, std::vector<FormPageLine> Lines,
              TCommandsNArray Commands, std::string Answer, std::string Received,
              std::size_t Widest = 0);
    // Lines alone, the commands and answer kept (the line a list shows until
    // its form answers). Announces `PageFilled`.
    void ShowLines(int Index, std::vector<FormPageLine> Lines, std::size_t Widest = 0);
    // Announces `FreshnessChanged` when stamp or freshness changed.
    void SetFreshness(int Index, const std::string &Stamp, PageFreshness Freshness);
    // The stamp alone; the freshness stays.
    void SetStamp(int Index, const std::string &Stamp);
    // Announces `SelectionChanged` when the line changed.
    void SetSelectedLine(int Index, int Line);
    void SetMarkedLines(int Index, std::vector<int> Lines);
    void SetPinned(int Index, bool Pinned);
    // Announces `FontChanged` when the font changed.
    void SetFont(int Index, const FontInfo &Font);
    // Announces `QuestionsShownChanged` when it changed.
    void SetQuestionsShown(int Index, bool Shown);
    // The questions the page's panel asks are let go: the next answer lays
    // them out anew. Announces `QuestionsCleared`.
    void ClearQuestions(int Index);
    void SetCloseTime(int Index, const QDateTime &CloseTime);
    // -1 (`kJournalPage`): the journal page. Announces `CurrentChanged` on a
    // change.
    void SetCurrent(int Index);
    // The page whose caption is Caption becomes the active one: a page of
    // these, or the journal page by its caption; nothing for none.
    void ActivateByCaption(const std::string &Caption);
    // Hides the page and resets its request to "·R " + FormName + "·".
    // Announces `PageClosed`; closing a closed page changes nothing.
    void Close(int Index);
    // `CloseFormPage`: the active page is left first, for the page it was
    // opened from when that one is shown, else for the journal page; then
    // the page closes.
    void ClosePage(int Index);
    // Another user logs in: every page closed, emptied and stale, so that
    // nothing of the user before stays in it.
    void ForgetAll();

    // The journal page's state, drawn on its tab: current, marked while a
    // filter is in force, stale after a failed reload.
    PageFreshness JournalFreshness() const { return m_journalFreshness; }
    // Announces `JournalFreshnessChanged` when it changed.
    void SetJournalFreshness(PageFreshness Freshness);
    // The account whose line a form list selects when it is filled again
    // (`AccountToSelect`): the one a command just created or is about to
    // create, or the one a question's list names; a fill that finds it lets
    // it go.
    const std::string &AccountToSelect() const { return m_accountToSelect; }
    void SelectAccountWhenFilled(const std::string &Account) { m_accountToSelect = Account; }

    // What the journal filter adds to every request of the journal page
    // (`JournalFilter`, journal/JournalFilter.h); '' while no filter is in
    // force.
    const std::string &JournalFilter() const { return m_journalFilter; }
    void SetJournalFilter(const std::string &Filter) { m_journalFilter = Filter; }
    // The operation the journal page shows current when it is loaded
    // (`CurrentOperationKey`): the one the editor shows; "ZZZZ-999" after a
    // Replace, a Delete or a soft command, so that the journal stays at the
    // row the user was on; '' for its first row.
    const std::string &CurrentOperationKey() const { return m_currentOperationKey; }
    void SetCurrentOperationKey(const std::string &Key) { m_currentOperationKey = Key; }

signals:
    void PageOpened(int Index);
    void PageRenamed(int Index);
    void PageFilled(int Index);
    void FreshnessChanged(int Index);
    void SelectionChanged(int Index);
    void FontChanged(int Index);
    void QuestionsShownChanged(int Index);
    void QuestionsCleared(int Index);
    void CurrentChanged(int Index);
    void PageClosed(int Index);
    void JournalFreshnessChanged();

private:
    FormPage *Page(int Index);

    // A deque: references to pages stay valid while pages are added.
    std::deque<FormPage> m_pages;
    // Each page's caption as `IndexOf` compares it (trimmed, upper case),
    // kept with the caption: every form opened looks through all pages.
    std::deque<std::string> m_keys;
    int m_current = kJournalPage;
    PageFreshness m_journalFreshness = PageFreshness::Unmarked;
    std::string m_accountToSelect;
    std::string m_journalFilter;
    std::string m_currentOperationKey;
};

} // namespace qdm
