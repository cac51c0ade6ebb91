// Pop-up answer windows: answers of letters F, G, R whose context is no
// form page are shown in small windows owned by the main window, one per
// context (the window's caption), each new one cascaded 20 pixels below and
// to the right of where the last one is now. A window shown again stays
// where it is.
#pragma once

#include <string>

class QWidget;

namespace qdm {

class TForm1;

// The pop-up answer window made last (Esc on the journal page frees it);
// none when there is none.
QWidget *LastPopupAnswer(const TForm1 &Form);

class PopupAnswers {
public:
    explicit PopupAnswers(TForm1 &Form);
    // Shows Answer in the window captioned Context, made when there is none.
    void ShowPopupAnswer(const std::string &Context, const std::string &Answer);

private:
    TForm1 &m_form;
};

} // namespace qdm
