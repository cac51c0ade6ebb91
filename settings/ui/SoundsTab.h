// The options window's tab "Звуки" (`TabSheet6`): the sound files of a
// successful registration and of an error answer, each with its button ">"
// that chooses a file and plays it once. The edits show `Session::Sounds`
// and change it at once.
#pragma once

#include <QWidget>
#include <string>

class QLineEdit;

namespace qdm {

class OptionsChoosers;
class Session;

class SoundsTab : public QWidget {
    Q_OBJECT
public:
    SoundsTab(Session &S, OptionsChoosers *&Choosers, QWidget *parent = nullptr);
    void ShowValues();
    void Button11Click();
    void Button12Click();

private:
    void ChooseInto(QLineEdit *Edit);

    Session &m_session;
    OptionsChoosers *&m_choosers;
    QLineEdit *m_success = nullptr;
    QLineEdit *m_error = nullptr;
};

} // namespace qdm
