// Setting a property of a control from the program's texts: a tool button's
// hint, the editor a form list fills, a date picker's range.
#pragma once

#include <string>

class QDateEdit;
class QToolBar;
class QWidget;

namespace qdm {

// Gives every tool bar button named ButtonName the hint Value, with each
// "%20" (any case) replaced by a blank.
void SetToolButtonHint(QToolBar *ToolBar, const std::string &ButtonName, const std::string &Value);
// Binds a combo box or entry grid to the list as the control its chosen line
// fills; any other editor leaves the list unchanged.
void BindListBoxToEditor(QWidget *Editor, QWidget *ListBox);
// Earliest, then latest selectable date from day/month/year texts; a text
// that is not a date leaves that end unchanged.
void SetPickerRange(QDateEdit *Picker, const std::string &D1, const std::string &M1,
                    const std::string &Y1, const std::string &D2, const std::string &M2,
                    const std::string &Y2);

} // namespace qdm
