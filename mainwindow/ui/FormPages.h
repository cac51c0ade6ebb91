// The form pages of the main window's page control `PageControl1`: moving
// between them, closing one, the pin button, and the refresh of stale pages.
// Page 0 is the journal page; further pages are form pages (`TMyTabSheet`),
// each drawing one page of the main window's `OpenPages`. This is a view of
// those pages: every page opened there gets its sheet and tab here, the
// active tab follows `CurrentChanged` (a tab the user picks becomes the
// current page there first), and nothing a page holds is kept here. The pin
// button shows the active page's `Pinned`.
//
// The main window makes one `FormPages` over its `PageControl1` and
// `PinButton` and offers it to the other windows (`TForm1::Pages`). A page
// that must be asked for again is announced by `RefreshOfPageAsked`;
// the main window connects it to its dispatcher's `RefreshFormSheet`.
#pragma once

#include "pages/PagePins.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <string>
#include <vector>

class QAction;
class QTabWidget;
class QWidget;

namespace qdm {

// Images of a page's tab in the page control's image list.
inline constexpr int kPageImageStale = 0;   // not current: asked again when shown
inline constexpr int kPageImageCurrent = 3; // answered for the present data stamp
// Answered only conditionally and asked again soon; on the journal page, a
// filter in force.
inline constexpr int kPageImageMarked = 5;

class Session;
class TMyTabSheet;

class OpenPages;

// The caption of the journal page, page 0 of `PageControl1`.
std::string JournalPageCaption();

class FormPages : public QObject {
    Q_OBJECT
public:
    // Model: the pages as data that PageControl1's form pages draw; pages
    // it holds already get their sheets at once.
    FormPages(Session &S, QTabWidget *PageControl1, QAction *PinButton, OpenPages &Model,
              QObject *parent = nullptr);

    OpenPages &Model() const { return m_model; }
    // The sheet that draws page Index of the model; none for none.
    TMyTabSheet *SheetOf(int Index) const;

    QTabWidget *PageControl() const { return m_pageControl; }
    QWidget *ActivePage() const;
    // True when Page is the journal page (its tab shows the journal's
    // caption).
    bool IsJournalPage(QWidget *Page) const;
    // True when the journal page is the active page.
    bool JournalPageActive() const;
    // Makes Page, one of the pages, the active page.
    void Activate(QWidget *Page);
    // A new page of the model, whatever the captions of the others; its
    // sheet, put into the page control, is returned.
    TMyTabSheet *AddFormPage(const std::string &Caption, const std::string &FormName);
    // Content, a form list of Page, reports its current line to the page.
    void FollowList(TMyTabSheet *Page, QWidget *Content);
    // The page's tab shows image Image of the page control (any page, the
    // journal's included; a form page through its freshness in the model).
    void SetPageImage(QWidget *Page, int Image);
    // The caption of the active page; '' when there is none.
    std::string ActiveCaption() const;

    // The page whose caption equals Caption, trimmed and upper-cased: the
    // journal page or the sheet of the model's page; none when there is
    // none. The active page found sets the pin button.
    QWidget *FindPageByCaption(const std::string &Caption);
    // Activates, in Page's own page control, the page whose caption Page
    // keeps as its return caption, when there is one.
    void ReturnToCallerPage(TMyTabSheet *Page);
    void ActivatePageByCaption(QTabWidget *PageControl, const std::string &Caption);
    // Leaves the page (to its caller's page when that is shown, else the
    // journal page), empties its questions panel and closes the page
    // (`OpenPages::Close`: hidden, its request "·R " + FormName + "·").
    void CloseFormPage(QWidget *Page);
    // The pin button shows whether the active page's form is pinned (the
    // page's pin, read again from the user's file): released for no page, a
    // page without a form name and the page of free commands. A Page that
    // is not the active one changes nothing; every change of the active page
    // refreshes the button.
    void RefreshPinButton(TMyTabSheet *Page);
    // Refreshes the active page or every shown page as the auto-refresh
    // switch says, and marks stale (image 0) every page whose stamp is not
    // the current one. A hidden (closed) page is never brought back: it is
    // only marked.
    void RefreshForms();
    // The deferred refresh (`BceButtonClickTimer`, 1000 ms): `RefreshForms`
    // a second from now, unless one is pending already; dropped by
    // `DropPendingRefresh` (a soft command of Enter or Caps Lock).
    void RefreshFormsSoon();
    void DropPendingRefresh();
    // The journal page, page 0 of the page control.
    QWidget *JournalPage() const;
    // Page must be asked for again (announced as `RefreshOfPageAsked`).
    void AskForRefresh(QObject *Sender, QWidget *Page) { emit RefreshOfPageAsked(Sender, Page); }

signals:
    // Page must be asked for again (`RefreshFormSheet`, the dispatcher's).
    void RefreshOfPageAsked(QObject *Sender, QWidget *Page);

private:
    void PageOpened(int Index);
    void CurrentChanged(int Index);
    void PageControlChanged(int TabIndex);

    Session &m_session;
    OpenPages &m_model;
    // By the model's index.
    std::vector<QPointer<TMyTabSheet>> m_sheets;
    QPointer<QTabWidget> m_pageControl;
    QPointer<QAction> m_pinButton;
    QTimer m_bceButtonClick{this};
};

} // namespace qdm
