// What the journal filter reads from the operation editor's panel
// (`PanelMultiline`): its controls in their order, the first being the
// position-in-day button; after it, every button is a breadcrumb button
// ("Фильтр", then one per level of the operation kind, hidden for levels
// that ask a question); the comment field "CommentField"; the entry grid
// "Mult" (row 0 its headings, column 1 "Сумма" when the kind has an amount,
// rows 1 and 2 the bounds).
//
// A breadcrumb button stands for a tree node: its property "NodeText" holds
// the node's text when the editor set it; otherwise the caption is read with
// its "&&" escapes undone (a caption shows "&" as "&&").
#pragma once

#include "journal/JournalFilter.h"

class QAbstractButton;
class QWidget;

namespace qdm {

// The names the editor gives its panel's controls, and the breadcrumb
// buttons' property.
inline constexpr char kEntryGridName[] = "Mult";
inline constexpr char kCommentFieldName[] = "CommentField";
inline constexpr char kNodeTextProperty[] = "NodeText";

// The node text a breadcrumb button stands for (Windows-1251).
std::string BreadcrumbNodeText(const QAbstractButton *Button);

// The filter's source from Panel, counting the buttons up to and including
// Pressed.
JournalFilterSource FilterSourceOf(const QWidget *Panel, const QAbstractButton *Pressed);

} // namespace qdm
