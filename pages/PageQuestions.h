// What a page's refresh asks of the page's questions panel and argument
// buttons (the mode key and the question answers), which the questions'
// window implements (mainwindow/ui/QuestionsPanel.h) and installs in the
// dispatcher (`AnswerDispatcher::SetQuestions`). Pages are named by their
// index in `OpenPages`.
#pragma once

#include <optional>
#include <string>

namespace qdm {

class PageQuestions {
public:
    virtual ~PageQuestions() = default;
    // `BuildModeKey`: the session's `ModeKey` from the page's pressed
    // argument button (and `DataStamp` emptied), before the page is asked
    // for again.
    virtual void BuildModeKey(int Page) = 0;
    // `BuildQuestionAnswers`: the page's request with the answers of its
    // shown questions. None when an answer cannot travel: the user has been
    // told why, and the page is not asked for.
    virtual std::optional<std::string> BuildQuestionAnswers(int Page) = 0;
};

} // namespace qdm
