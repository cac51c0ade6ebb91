// The page of one server form: the widget that draws page `Index()` of an
// `OpenPages`. It keeps none of the page's data: caption, form name, stamp,
// freshness, request, return caption and whether the tab shows are read
// from the `FormPage` each time, and every setter changes the page there;
// the sheet then draws what `OpenPages` announces (opened, renamed,
// freshness changed, closed) onto its tab of the page control that holds
// it. Texts are Windows-1251.
//
// The sheet's `Hint` (widgets/ControlTag.h) is the page's request: a
// property of the sheet read from and written to the page, not a copy.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>
#include <string>

namespace qdm {

class OpenPages;
struct FormPage;

class TMyTabSheet : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QByteArray Hint READ HintBytes WRITE SetHintBytes)
public:
    // Draws page Index of Pages (made by `FormPages` for every page opened).
    TMyTabSheet(OpenPages &Pages, int Index, QWidget *parent = nullptr);

    // The page this sheet draws, in `Pages()`.
    int Index() const { return m_index; }
    const FormPage &Page() const;

    const std::string &PageStamp() const;
    // The page's stamp; its freshness stays.
    void SetPageStamp(const std::string &v);
    const std::string &FormName() const;
    void SetFormName(const std::string &v);
    // When the page closes for want of use (pages/PageLifetime.h): the
    // sheet's own, not kept with the page's data.
    const QDateTime &CloseTime() const { return m_closeTime; }
    void SetCloseTime(const QDateTime &v) { m_closeTime = v; }
    const std::string &Request() const;
    void SetRequest(const std::string &v);

    // The caption of the page to return to when this one is left; '' none.
    const std::string &HelpKeyword() const;
    void SetHelpKeyword(const std::string &v);

    std::string Caption() const;
    void SetCaption(const std::string &caption);
    // The image of the tab: the page's freshness (-1: no image yet, 0
    // stale, 3 current, 5 marked); another index counts as stale.
    int ImageIndex() const;
    void SetImageIndex(int index);
    // Whether the page is open; hiding it closes the page (its request goes
    // back to the form's plain one), showing it opens the page again.
    bool TabVisible() const;
    void SetTabVisible(bool visible);

    // The tab widget that holds this page, or none.
    QTabWidget *PageControl() const;
    // The page's index in its page control; -1 when it is in none.
    int PageIndex() const;
    // Draws caption, image and visibility of the page on its tab (after
    // the sheet was put into a page control).
    void DrawTab();

private:
    QByteArray HintBytes() const;
    void SetHintBytes(const QByteArray &Hint);
    void DrawCaption();
    void DrawImage();
    void DrawShown();

    QPointer<OpenPages> m_pages;
    int m_index;
    QDateTime m_closeTime;
};

} // namespace qdm
