// Keeps the main window's `OpenPages` in step with the pages of
// `PageControl1`: a form page put into the control is opened there, with
// its form's pin; its stamp, image, request, return caption and closing,
// whoever changes them, follow; the active page and a list's selected line
// too. The content of a page (its lines and answer) is put there by the
// dispatcher when it fills the page.
#pragma once

#include <QObject>

namespace qdm {

class OpenPages;
class Session;
class TMyTabSheet;
class TPageControl;

class PageModelJoin : public QObject {
    Q_OBJECT
public:
    // A child of Pages.
    PageModelJoin(Session &S, TPageControl &PageControl1, OpenPages &Pages);

    // List (the content of Page) reports its current line to the page.
    void FollowList(TMyTabSheet *Page, QWidget *Content);

private:
    void PageInserted(QWidget *Page);
    void SheetChanged(TMyTabSheet *Sheet);
    void CurrentChanged(int Index);

    Session &m_session;
    TPageControl &m_pageControl;
    OpenPages &m_pages;
};

} // namespace qdm
