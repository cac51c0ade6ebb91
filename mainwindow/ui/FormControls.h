// The controls a form page makes at run time that carry a text or a number
// of their own beside what they show (their `Hint` and `Tag`):
// * a function button: its slot (1 to 20, the function key it stands for)
//   and the soft command it runs, from the form's command lines;
// * an argument button: the row of saved arguments it stands for, whose
//   mode key the page's next request carries;
// * a question's input control: its marker ("Q-Y:", "Q-M:" ...), or the
//   lookup form of a "Q-A:" question.
// Texts are Windows-1251. They are told apart with dynamic_cast.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <string>
#include <utility>

namespace qdm {

// A control of kind Base with a hint of its own.
template <class Base> class HintedControl : public Base {
public:
    explicit HintedControl(std::string Hint, QWidget *parent = nullptr)
        : Base(parent), m_hint(std::move(Hint))
    {
    }
    const std::string &Hint() const { return m_hint; }

private:
    std::string m_hint;
};

// "caption (key)·first·second": what `ModeKeyOfHint` reads.
using ArgumentButton = HintedControl<QToolButton>;
using QuestionCombo = HintedControl<QComboBox>;
using QuestionEdit = HintedControl<QLineEdit>;

class FunctionButton : public HintedControl<QPushButton> {
public:
    // Command: the soft command the button runs (its hint).
    FunctionButton(int Slot, const std::string &Command, const QString &Caption,
                   QWidget *parent = nullptr)
        : HintedControl(Command, parent), m_slot(Slot)
    {
        setText(Caption);
    }
    // The slot of the form's command table.
    int Tag() const { return m_slot; }

private:
    int m_slot;
};

// The hint of a question's control; '' for any other control.
std::string QuestionHint(const QObject *Control);

} // namespace qdm
