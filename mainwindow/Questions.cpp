/*
 * Reads the question markers at the head of a server form's answer into control descriptions, and
 * builds the request that carries the answers back. ReadQuestions works on a single copy of the
 * head that each marker cuts down, so a marker is searched for only in what the markers before it
 * left. A "Q-M:" empties that copy, so no marker after it gives a control. The answer helpers
 * encode each control's value, and ComposeQuestionAnswers appends the values after the request
 * parts that are not earlier answers. The hint helpers keep the two mode values in the second and
 * third "·"-fields.
 */
#include "mainwindow/Questions.h"

#include "core/CLocaleNumbers.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"

namespace qdm {
namespace {

// The limit on each request part; a longer part is cut to this length.
constexpr std::size_t kMaxPart = 255;
constexpr int kShortLength = 15;
constexpr int kDefaultSizedLength = 10;
constexpr int kMaxSizedLength = 255;

bool Contains(const std::string &S, const std::string &Sub)
{
    return S.find(Sub) != std::string::npos;
}

// The text after the first Delim; '' when there is none.
std::string After(const std::string &S, const std::string &Delim)
{
    const std::size_t p = S.find(Delim);
    return p == std::string::npos ? std::string() : S.substr(p + Delim.size());
}

// The next "·"-field of Rest, which keeps what follows it.
std::string NextField(std::string &Rest)
{
    std::string head;
    Fetch(Rest, kDotText, head);
    return head;
}

// A lookup form's name: the first field of the rest, up to a line end.
std::string LookupFormName(const std::string &Rest)
{
    std::string name = TextBefore(Rest, kDotText);
    name = name.substr(0, name.find_first_of("\r\n"));
    return TrimCopy(name);
}

// "Q-M:": the fields before the last two; the last of them is shown and
// offered first, then the others back to the second field.
void ReadChoice(const std::string &Rest, Question &Q)
{
    std::vector<std::string> fields;
    std::string rest = Rest;
    // The text after the last "·" is a field even when it is empty, so "a·b·" gives a, b and ''.
    for (;;) {
        const std::size_t p = rest.find(kDot);
        fields.push_back(rest.substr(0, p));
        if (p == std::string::npos)
            break;
        rest.erase(0, p + 1);
    }
    // "a·b·c·d·e" gives five fields, so shown is 3: the text is "c" and the items are "c" and "b".
    // "a", "d" and "e" are never offered.
    const int shown = static_cast<int>(fields.size()) - 2; // 1-based f(n-2)
    if (shown < 1)
        return; // too few fields: an empty combo
    Q.Text = fields[static_cast<std::size_t>(shown - 1)];
    Q.Items.push_back(Q.Text);
    for (int i = shown - 1; i >= 2; --i)
        Q.Items.push_back(fields[static_cast<std::size_t>(i - 1)]);
}

int SizedLength(const std::string &Field)
{
    // A blank, "0", "-3" or "abc" gives 10, and "300" is capped at 255.
    const std::optional<int> n = IntegerOfText(TrimCopy(Field));
    if (!n || *n < 1)
        return kDefaultSizedLength;
    return std::min(*n, kMaxSizedLength);
}

Question Make(QuestionKind Kind, const char *Hint)
{
    Question q;
    q.Kind = Kind;
    q.Hint = Hint;
    return q;
}

// "Q-R:" and "Q-S:": the label and the text are the two fields after
// Marker + " ·"; Rest keeps what follows them.
Question MakeWithFields(QuestionKind Kind, const char *Marker, std::string &Rest)
{
    Question q = Make(Kind, Marker);
    // When Marker + " ·" is missing, After gives '', so the label and the text are empty while the
    // control is still made.
    Rest = After(Rest, std::string(Marker) + " " + kDotText);
    q.Label = NextField(Rest);
    q.Text = NextField(Rest);
    return q;
}

} // namespace

std::vector<Question> ReadQuestions(const std::string &Answer)
{
    std::string rpl = Answer.substr(0, kQuestionHeadLength);
    std::vector<Question> out;
    if (Contains(rpl, "Q-Y:")) {
        // The Yes/No label is everything after the first blank of the head, and later markers are
        // searched for only in that text.
        rpl = After(rpl, " ");
        Question q = Make(QuestionKind::YesNo, "Q-Y:");
        q.Label = QuestionCaption(rpl);
        q.Items = {"Да"_w, "Нет"_w};
        // The combo starts at "Да", which YesNoAnswer sends as "1".
        q.Text = q.Items[0];
        out.push_back(q);
    }
    if (Contains(rpl, "Q-A:")) {
        // The first field after the first "·" is the label, and the next field, up to a line end,
        // names the lookup form.
        rpl = After(rpl, kDotText);
        Question q = Make(QuestionKind::Lookup, "");
        q.Label = QuestionCaption(NextField(rpl));
        q.Hint = LookupFormName(rpl);
        out.push_back(q);
    }
    if (Contains(rpl, "Q-M:")) {
        Question q = Make(QuestionKind::Choice, "Q-M:");
        q.HasLabel = false;
        ReadChoice(After(rpl, "Q-M:"), q);
        // Emptying the copy means that a "Q-?:", "Q-R:" or "Q-S:" after a "Q-M:" gives no control.
        rpl.clear();
        out.push_back(q);
    }
    if (Contains(rpl, "Q-?:")) {
        rpl = After(rpl, "Q-?:");
        Question q = Make(QuestionKind::Text, "Q-?:");
        q.Label = QuestionCaption(rpl);
        q.Password = IsPasswordLabel(q.Label);
        out.push_back(q);
    }
    if (Contains(rpl, "Q-R:")) {
        Question q = MakeWithFields(QuestionKind::Short, "Q-R:", rpl);
        q.MaxLength = kShortLength;
        rpl = After(rpl, "Q-R:");
        out.push_back(q);
    }
    if (Contains(rpl, "Q-S:")) {
        Question q = MakeWithFields(QuestionKind::Sized, "Q-S:", rpl);
        // The third field after "Q-S: ·" gives the edit's length.
        q.MaxLength = SizedLength(NextField(rpl));
        q.Password = IsPasswordLabel(q.Label);
        out.push_back(q);
    }
    return out;
}

bool AnswerShowsQuestions(const std::string &Answer)
{
    // compare on an answer shorter than two characters returns non-zero, so such an answer shows
    // questions only through "Q-Y:".
    return Answer.compare(0, 2, "Q-") == 0 ||
           Contains(Answer.substr(0, kQuestionHeadLength), "Q-Y:");
}

std::string QuestionCaption(const std::string &Text)
{
    return CapitalizeFirst(TrimCopy(Text));
}

bool IsPasswordLabel(const std::string &Label)
{
    const std::string up = UpperCaseWin(Label);
    return Contains(up, UpperCaseWin("Пароль"_w)) || Contains(up, "PASSWORD");
}

std::string YesNoAnswer(int Index)
{
    // -1 and 0 ("Да") both send "1", and any other index sends "0".
    return Index <= 0 ? "1" : "0";
}

std::string ChoiceAnswer(int Index)
{
    // The result is 1-based: -1 gives "1", 0 gives "1" and 2 gives "3".
    return std::to_string(Index < 0 ? 1 : Index + 1);
}

std::string LookupAnswer(const std::string &Text)
{
    // Leading blanks are dropped first, so "  1234 Name" gives "1234".
    return TextBefore(TrimLeftCopy(Text), " ");
}

bool AnswerIsSendable(const std::string &Answer)
{
    // The "·" and the CR and LF are searched for as a set of single characters.
    return Answer.find_first_of(kDotText + "\r\n") == std::string::npos;
}

std::string UnsendableAnswerMessage()
{
    return "Ответ на вопрос формы не может содержать знак \"·\" или перевод строки. "
           "Исправьте ответ."_w;
}

std::vector<std::string> RequestParts(const std::string &Request)
{
    std::string rest = TrimCopy(Request);
    if (rest.compare(0, 1, kDotText) == 0)
        rest.erase(0, 1);
    std::vector<std::string> parts;
    for (;;) {
        const std::size_t p = rest.find(kDot);
        const std::string part = p == std::string::npos ? TrimRightCopy(rest) : rest.substr(0, p);
        // Blank parts are skipped, so "·a··b" gives "a" and "b".
        if (!TrimCopy(part).empty())
            parts.push_back(part.substr(0, kMaxPart));
        if (p == std::string::npos)
            break;
        rest.erase(0, p + 1);
    }
    return parts;
}

std::optional<std::string> ComposeQuestionAnswers(const std::string &Request,
                                                  const std::string &FormName,
                                                  const std::vector<std::string> &Answers)
{
    std::string answers;
    for (const std::string &a : Answers) {
        // A single unsendable answer rejects the whole set, not just that answer.
        if (!AnswerIsSendable(a))
            return std::nullopt;
        answers += a + kDotText;
    }
    std::vector<std::string> parts = RequestParts(Request);
    if (parts.empty() && !TrimCopy(FormName).empty())
        parts.push_back("R " + TrimCopy(FormName));
    // A part that occurs in the joined answers is an answer of an earlier
    // refresh (or a piece of one) and goes; the first part stays, since it
    // names the form.
    std::string kept;
    // Request "·R F1·x" with answers "x" and "1" gives answers "x·1·". The part "x" occurs in them
    // and goes, so the result is "·R F1·x·1·". The match is on substrings, so a part that is only
    // a piece of an answer goes too.
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (i == 0 || !Contains(answers, parts[i]))
            kept += parts[i] + kDotText;
    return kDotText + kept + answers;
}

std::string RequestWithoutAnswers(const std::string &Request)
{
    // A client form's request carries the form's text; it has no answers.
    if (Contains(Request, kDotText + "G "))
        return Request;
    // Only the first 255 characters are split, and only the first part is kept: "·R F1·x·1·" gives
    // "·R F1".
    const std::vector<std::string> parts = RequestParts(Request.substr(0, kMaxPart));
    return parts.empty() ? std::string() : kDotText + parts.front();
}

std::string NoModeKey()
{
    return Spaces(24);
}

std::string ModeKeyOfHint(const std::string &ButtonHint)
{
    std::string rest = ButtonHint;
    NextField(rest);
    const std::string first = NextField(rest);
    const std::string second = NextField(rest);
    // The first field is skipped: "Comment (K)·A·B" gives "A" and "B", each brought to 12
    // characters, 24 characters in all.
    return PadPair12(first, second);
}

std::string ArgumentButtonHint(const ArgumentRow &Row)
{
    // The key is used as it stands, while both mode values are trimmed.
    return ReplaceChar(kDot, ' ', Row.Comment) + " (" + Row.Key + ")" + kDotText +
           TrimCopy(Row.Arg1) + kDotText + TrimCopy(Row.Arg2);
}

bool ArgumentPressedAtStart(const ArgumentRow &Row)
{
    // The button starts pressed only when the trimmed default is exactly "Да".
    return TrimCopy(Row.Default) == "Да"_w;
}

} // namespace qdm
