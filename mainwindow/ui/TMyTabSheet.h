// The page of one server form: the widget that draws page `Index()` of an
// `OpenPages`. It keeps none of the page's data: caption, form name, stamp,
// freshness, request (its `Hint`), return caption, close time and whether
// the tab shows are read from the `FormPage` each time, and every setter
// changes the page there; the sheet then draws what `OpenPages` announces
// (opened, renamed, freshness changed, closed) onto its tab of the page
// control that holds it. Texts are Windows-1251.
//
// The sheet knows the controls it is made of (mainwindow/ui/FormPageFactory.h
// makes them): the custom, questions and function panels, the search field,
// the side preview panel and the content, a form list or a text.
#pragma once

#include <QDateTime>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>
#include <string>

class QTextEdit;

namespace qdm {

class OpenPages;
class CaptionedEdit;
class TMyListBox;
struct FormPage;

class TMyTabSheet : public QWidget {
    Q_OBJECT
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
    // When the page closes for want of use (pages/PageLifetime.h).
    const QDateTime &CloseTime() const;
    void SetCloseTime(const QDateTime &v);
    const std::string &Request() const;
    void SetRequest(const std::string &v);
    // The page's hint holds its request: the same text as `Request`.
    const std::string &Hint() const { return Request(); }
    void SetHint(const std::string &v) { SetRequest(v); }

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

    // The controls the page is made of; none until made.
    struct Controls {
        QPointer<QWidget> CustomPanel;    // argument, "?" and function buttons
        QPointer<QWidget> QuestionsPanel; // the questions of the form
        QPointer<QWidget> FunctionPanel;  // the search field and the account editor
        QPointer<CaptionedEdit> SearchEdit;
        QPointer<QWidget> PreviewPanel; // the side preview, when the page has one
        QPointer<QWidget> PreviewSplitter;
        QPointer<TMyListBox> List; // a form list's page
        QPointer<QTextEdit> Text;  // a text page
    };
    const Controls &Parts() const { return m_parts; }
    Controls &Parts() { return m_parts; }
    // The list or the text; none before it is made.
    QWidget *Content() const;

private:
    void DrawCaption();
    void DrawImage();
    void DrawShown();

    QPointer<OpenPages> m_pages;
    int m_index;
    Controls m_parts;
};

} // namespace qdm
