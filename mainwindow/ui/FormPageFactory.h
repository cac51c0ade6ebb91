// The pages of `PageControl1` that answers are shown on: a form page is
// found again by caption (`FindOrCreateFormPage`), built once with its
// panels and content (`PrepareFormPage`), and the text pages and the
// command-line page are filled here. Also the search field of a form page.
#pragma once

#include "pages/FormPage.h"

#include <memory>
#include <string>

class QObject;
class QWidget;

namespace qdm {

class AnswerDispatcher;
struct ArrivedAnswer;
class Session;
class TForm1;
class TMyListBox;
class TMyTabSheet;

class FormPageFactory {
public:
    explicit FormPageFactory(AnswerDispatcher &Dispatcher);
    ~FormPageFactory();
    FormPageFactory(const FormPageFactory &) = delete;
    FormPageFactory &operator=(const FormPageFactory &) = delete;

    // Makes a form list for the next new form page, unless one is kept
    // already: run while a form's answer is awaited, so that the making of
    // its page overlaps the server's work. The next page made takes it; a
    // page found again leaves it for a later one.
    void PrepareSpareList();

    TMyTabSheet *FindOrCreateFormPage(const std::string &Caption, const std::string &Name);
    // The page's list or rich edit, created on first use with the page's
    // panels.
    QWidget *PrepareFormPage(QObject *Sender, const std::string &Name, const std::string &Caption,
                             const std::string &ElementKind, const std::string &Request);
    // A text page: its rich edit emptied, read-only, filled with Answer
    // (Arrived: the answer the page keeps).
    void ShowTextPage(QObject *Sender, const std::string &Caption, const std::string &Request,
                      const std::string &Answer, bool NoWrap, const ArrivedAnswer &Arrived);
    // The command-line page: one list line per answer line.
    void ShowCommandLinePage(QObject *Sender, const std::string &Reduced, const std::string &Answer,
                             const ArrivedAnswer &Arrived);
    // Marks the lines of the active page's list that hold the search text
    // (at most 100) and shows the count.
    void SearchEditChange(QWidget *SearchEdit);

private:
    void CreatePagePanels(TMyTabSheet *Page);
    QWidget *CreateContent(TMyTabSheet *Page, QObject *Sender, const std::string &ElementKind);
    void StyleFormList(QWidget *Content, const std::string &Name);
    // The kept list, or a new one, on Page.
    TMyListBox *NewFormList(TMyTabSheet *Page);
    const FormPage *KeepAnswer(QWidget *Content, PageContent Kind, const std::string &Answer,
                               const ArrivedAnswer &Arrived);

    AnswerDispatcher &m_dispatcher;
    Session &m_session;
    TForm1 &m_form;
    // Made without a parent: put on its page later, it joins the window's
    // tab order at its end, where a list made on the page does.
    std::unique_ptr<TMyListBox> m_spareList;
};

} // namespace qdm
