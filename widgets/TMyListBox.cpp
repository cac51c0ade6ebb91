#include "widgets/TMyListBox.h"

#include <utility>

namespace qdm {

TMyListBox::TMyListBox(QWidget *parent) : QListWidget(parent)
{
}

void TMyListBox::SetSourceControl(QWidget *control)
{
    if (control == m_sourceControl)
        return;
    m_sourceControl = control;
    update();
}

void TMyListBox::SetCommands(const TCommandsNArray &commands)
{
    m_commands = commands;
    update();
}

void TMyListBox::SetCommands(TCommandsNArray &&commands)
{
    m_commands = std::move(commands);
    update();
}

} // namespace qdm
