// A server form answer on its page: the page found or made, its list filled
// with the shown lines and their colours, the "N:" command table kept with
// the list, the line to select, the page's stamp and icon, the questions,
// the follow-ups, and the form's own close order.
#pragma once

#include <cstddef>
#include <string>

class QObject;

namespace qdm {

class AnswerDispatcher;
class TMyListBox;
class TMyTabSheet;
struct ArrivedAnswer;
struct FormPage;
struct ServerFormParse;

class ServerFormDisplay {
public:
    explicit ServerFormDisplay(AnswerDispatcher &Dispatcher);
    // False when the form closed its own page ("N:AUTO:#CLOSE"): the
    // dispatcher then ends at once.
    // Arrived: the answer the page keeps (`OpenPages`).
    bool ShowServerForm(const std::string &Reduced, std::string Answer, char Letter,
                        QObject *Sender, const ArrivedAnswer &Arrived);

private:
    // Draws the lines and commands that the page now holds.
    void FillList(TMyListBox *List, const FormPage &Page, std::size_t WidestLine, int TopIndex);
    void CloseOwnPage(TMyTabSheet *Page, const ServerFormParse &Parsed);
    void MarkPage(TMyTabSheet *Page, bool Conditional, bool ErrorForm);

    AnswerDispatcher &m_dispatcher;
};

} // namespace qdm
