// Freeing and showing the controls a control owns, and laying rows of them
// out (`FlowLayout`).
#pragma once

class QWidget;

namespace qdm {

// Frees Control: it is hidden and leaves its parent at once (so lookups no
// longer find it) but is deleted only when control returns to the event
// loop: it may be running its own handler.
void FreeControl(QWidget *Control);
// Frees the owned controls, last first (`FreeControl`).
void FreeOwnedComponents(QWidget *Component);
void FreeAllControls(QWidget *Control);
void SetOwnedVisible(QWidget *Owner, bool Visible);
// Control follows another control of its owner (a label under its edit):
// `FlowLayout` leaves it where it is and gives it no place of its own.
void SetFollower(QWidget *Control);
// Lays the owned controls out in rows from (5,5), touching; a wrapped row
// starts at Indent + 5; followers are left out. With Fit the owner's height fits the rows, without
// it the height only grows. An owner that sits in a splitter is never given
// a fixed height: it only grows within the splitter, which stays movable.
void FlowLayout(QWidget *Owner, bool Fit, int Indent);

} // namespace qdm
