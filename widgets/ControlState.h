// The state a control carries besides what it shows: `Tag`, an integer, and a
// data-carrying `Hint`, a Windows-1251 text. Both are dynamic properties of
// any control, never tool tips.
#pragma once

#include <string>

class QObject;

namespace qdm {

// The integer state a control carries (0 when never set).
int Tag(const QObject *control);
void SetTag(QObject *control, int tag);
// Data kept in a control's hint: a Windows-1251 text, not a tool tip.
std::string HintOf(const QObject *control);
void SetHint(QObject *control, const std::string &hint);

} // namespace qdm
