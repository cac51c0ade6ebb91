// The questions of a server form and what the page's next request carries.
//
// A form may ask before it computes: the first 200 characters of its answer
// hold "Q-" markers, one per input control of the page's questions panel.
// `ReadQuestions` turns them into control descriptions; the panel's window
// code makes the controls. The page's next request then carries the answers
// (`ComposeQuestionAnswers`), and the pressed argument button of the page
// gives the mode key (`ModeKeyOfHint`). No windows here.
//
// All texts are Windows-1251.
#pragma once

#include "settings/FunctionKeyArguments.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace qdm {

// How much of an answer is searched for question markers.
inline constexpr std::size_t kQuestionHeadLength = 200;

enum class QuestionKind {
    YesNo,  // "Q-Y:": a combo with "Да" and "Нет"
    Lookup, // "Q-A:": a combo that opens a lookup form
    Choice, // "Q-M:": a combo of items, no label
    Text,   // "Q-?:": an edit
    Short,  // "Q-R:": an edit of at most 15 characters
    Sized,  // "Q-S:": an edit whose length the server gives
};

// One input control of the questions panel, with its label button.
struct Question {
    QuestionKind Kind = QuestionKind::Text;
    bool HasLabel = true;
    std::string Label; // the label button's caption, as it is shown
    // The control's hint: its marker ("Q-Y:", "Q-M:" ...); for "Q-A:" the
    // name of the lookup form.
    std::string Hint;
    std::string Text;               // what the control shows at start
    std::vector<std::string> Items; // the items of a combo, in order
    int MaxLength = 0;              // edits: 0 for no limit
    bool Password = false;          // edits: every character shown as "$"
};

// The questions an answer asks, in the order their controls are made (each
// kind at most once), read from its first 200 characters. A marker without
// its fields gives empty labels and values; the control is still made.
std::vector<Question> ReadQuestions(const std::string &Answer);
// True when the answer begins with "Q-" or holds "Q-Y:" in its first 200
// characters: the questions panel is shown.
bool AnswerShowsQuestions(const std::string &Answer);

// A label as "Q-Y:", "Q-A:" and "Q-?:" show it: trimmed, the first letter
// capital, the rest lower case.
std::string QuestionCaption(const std::string &Text);
// True when the label asks for a password ("Пароль" or "Password", any case).
bool IsPasswordLabel(const std::string &Label);

// The answer of one control, by its kind. Index is the chosen item, -1 for
// none (counted as the first).
std::string YesNoAnswer(int Index);
std::string ChoiceAnswer(int Index);
// A lookup answer: the text up to its first blank.
std::string LookupAnswer(const std::string &Text);

// True when Answer may travel as one field: no "·", CR or LF in it.
bool AnswerIsSendable(const std::string &Answer);
// The message for an answer that is not sendable.
std::string UnsendableAnswerMessage();

// The "·"-separated parts of a page's request: a leading "·" and the
// blanks at the ends ignored, each part cut to 255 characters. The text
// after the last "·" is a part too when it is not blank.
std::vector<std::string> RequestParts(const std::string &Request);
// The request of a page whose questions are shown: "·", then the parts of
// its request that do not occur in the joined answers ("a·b·"), each
// followed by "·", then
// every answer followed by "·". The first part (the form's own request) is
// always kept, so the request always names its form; a request without
// parts names it as "R " + FormName. None when an answer is not sendable.
std::optional<std::string> ComposeQuestionAnswers(const std::string &Request,
                                                  const std::string &FormName,
                                                  const std::vector<std::string> &Answers);
// The request a page asks its questions again with: "·" and the first field
// of its request, the answers dropped; '' for an empty request.
std::string RequestWithoutAnswers(const std::string &Request);

// 24 blanks: no mode.
std::string NoModeKey();
// The mode key of an argument button's hint: its second and third
// "·"-fields, each cut and filled to 12 characters (missing fields empty).
std::string ModeKeyOfHint(const std::string &ButtonHint);

// The hint of the argument button of a saved row (settings/
// FunctionKeyArguments.h): the comment, " (", the key, ")", then the two
// mode values, each after a "·". A "·" in the comment becomes a blank,
// so the mode values stay the second and third fields.
std::string ArgumentButtonHint(const ArgumentRow &Row);
bool ArgumentPressedAtStart(const ArgumentRow &Row);

} // namespace qdm
