// Keeps an `OpenPages` in step with the form pages of a page control: a
// form page put into the control gets its page there, with its form's pin;
// its caption, form name, stamp, image, request, return caption and
// closing, whoever changes them, follow; the active page and a list's
// selected line too. The content of a page (its lines and answer) is put
// there by the dispatcher when it fills the page (`PageAnswers`).
#pragma once

#include <QHash>
#include <QObject>

class QTabWidget;

namespace qdm {

class OpenPages;
class Session;
class TMyTabSheet;

class PageModelJoin : public QObject {
    Q_OBJECT
public:
    // A child of Pages. PageControl: a `TPageControl` (it announces the
    // pages put into it); the pages it holds already are taken at once.
    PageModelJoin(Session &S, QTabWidget *PageControl, OpenPages &Pages);

    // The page of Sheet in `OpenPages`; -1 for none.
    int IndexOf(const TMyTabSheet *Sheet) const { return m_index.value(Sheet, -1); }
    // The sheet that draws page Index; none for none.
    TMyTabSheet *SheetOf(int Index) const;
    // The sheet of page Index shows the page's stamp and freshness (its tab
    // image), also when they did not change.
    void DrawFreshness(int Index);
    // List (the content of Page) reports its current line to the page.
    void FollowList(TMyTabSheet *Page, QWidget *Content);

private:
    void PageInserted(QWidget *Page);
    void SheetChanged(TMyTabSheet *Sheet);
    void CurrentChanged(int Index);

    Session &m_session;
    QTabWidget *m_pageControl;
    OpenPages &m_pages;
    QHash<const TMyTabSheet *, int> m_index;
    bool m_drawing = false; // the model is being drawn: no echo back
};

} // namespace qdm
