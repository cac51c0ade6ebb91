/*
 * Gives the hint of a question's combo box or line edit, and an empty string for any other
 * control, including function and argument buttons.
 */
#include "mainwindow/ui/FormControls.h"

namespace qdm {

std::string QuestionHint(const QObject *Control)
{
    if (const auto *c = dynamic_cast<const QuestionCombo *>(Control))
        return c->Hint();
    if (const auto *e = dynamic_cast<const QuestionEdit *>(Control))
        return e->Hint();
    return {};
}

} // namespace qdm
