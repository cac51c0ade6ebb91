// The parts of a form page that later windows add, as small interfaces
// whose defaults do nothing. The dispatcher holds one of each
// (`AnswerDispatcher::SetQuestionsPanel`, `SetPreviewPanel`); a later part
// implements the interface and installs its object there. The report
// markup is logic: `ReportMarkupPart` in pages/ServerFormText.h.
#pragma once

#include <optional>
#include <string>

class QWidget;

namespace qdm {

class TMyTabSheet;

// The questions panel, the mode key and the argument buttons of a form page.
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
    // `BuildModeKey`: the session's `ModeKey` from the page's pressed argument
    // button, before the page is asked for again.
    virtual void BuildModeKey(TMyTabSheet *Page) {}
    // `BuildQuestionAnswers`: the page's request with the answers of its
    // shown questions. The default is the page's request as it stands. None
    // when an answer cannot travel: the part has told the user why, and the
    // page is not asked for.
    virtual std::optional<std::string> BuildQuestionAnswers(TMyTabSheet *Page);
};

// The side preview browser of a form page.
class PreviewPanelPart {
public:
    virtual ~PreviewPanelPart() = default;
    // `CreatePreviewPanel`: the panel and its splitter on a new page.
    virtual void CreatePreviewPanel(TMyTabSheet *Page) {}
};

} // namespace qdm
