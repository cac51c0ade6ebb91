// The parts of a form page's controls that later windows add, as small
// interfaces whose defaults do nothing. The pages' view holds one of each
// (`FormPages::SetFormButtons`, `FormPageFactory::SetPreviewPanel`); a later
// part implements the interface and installs its object there. What a
// page's refresh asks of its questions is logic: `PageQuestions`
// (pages/PageQuestions.h); the report markup too: `ReportMarkupPart` in
// pages/ServerFormText.h.
#pragma once

#include <string>

class QWidget;

namespace qdm {

class TMyTabSheet;

// The "?" button and the argument buttons of a form page.
class QuestionsPanelPart {
public:
    virtual ~QuestionsPanelPart() = default;
    // The "?" button and the argument buttons of form FormName on the page's
    // custom panel (`AddQuestionsSwitchButton`, `AddArgumentButtons`); the
    // caller lays the panel out afterwards.
    virtual void AddFormButtons(TMyTabSheet *Page, QWidget *CustomPanel,
                                const std::string &FormName)
    {
    }
};

// The side preview browser of a form page.
class PreviewPanelPart {
public:
    virtual ~PreviewPanelPart() = default;
    // `CreatePreviewPanel`: the panel and its splitter on a new page (set
    // among the page's controls).
    virtual void CreatePreviewPanel(TMyTabSheet *Page) {}
};

} // namespace qdm
