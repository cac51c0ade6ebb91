// The controls of a form page, made once for its sheet when the page is
// opened (the windows' half of `PrepareFormPage`): the custom, questions and
// function panels, the search field, the side preview panel and the content,
// a form list over the page's lines (`FormLinesModel`) or a read-only text.
// Also the list's look and the search field's marking of lines.
#pragma once

#include <memory>

namespace qdm {

class OpenPages;
class PreviewPanelPart;
class Session;
class TMyListBox;
class TMyTabSheet;

class FormPageFactory {
public:
    FormPageFactory(Session &S, OpenPages &Pages);
    ~FormPageFactory();
    FormPageFactory(const FormPageFactory &) = delete;
    FormPageFactory &operator=(const FormPageFactory &) = delete;

    // The side preview's part (not owned); nullptr: pages have none.
    void SetPreviewPanel(PreviewPanelPart *Part) { m_preview = Part; }

    // Makes a form list for the next new form page, unless one is kept
    // already: run while a form's answer is awaited, so that the making of
    // its page overlaps the server's work. The next page made takes it.
    void PrepareSpareList();

    // The panels, the search field, the side preview and the content of a
    // new sheet, as its page's content says.
    void MakeControls(TMyTabSheet *Sheet);
    // A form list: the period's colour, white selected lines.
    void StyleList(TMyTabSheet *Sheet);
    // Marks the lines of the sheet's list that hold the search text (at
    // most 100) and shows the count.
    void SearchEditChange(TMyTabSheet *Sheet);

private:
    void MakePanels(TMyTabSheet *Sheet);
    void MakeSearchEdit(TMyTabSheet *Sheet);
    void MakeText(TMyTabSheet *Sheet);
    void MakeList(TMyTabSheet *Sheet);
    // The kept list, or a new one, on Sheet.
    TMyListBox *NewFormList(TMyTabSheet *Sheet);

    Session &m_session;
    OpenPages &m_pages;
    PreviewPanelPart *m_preview = nullptr;
    // Made without a parent: put on its page later, it joins the window's
    // tab order at its end, where a list made on the page does.
    std::unique_ptr<TMyListBox> m_spareList;
};

} // namespace qdm
