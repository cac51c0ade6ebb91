// The images of the tree and journal controls, by their index in the
// program's image list `TreeIcons`: the operation-kinds tree (0 a node of
// level 1, 1 a deeper node, 2 "Горячие клавиши", 3 the root), the journal's
// position in the day (7 before the day's operations, 8 after them) and a
// form of the server-forms tree (20). Other indices give an empty icon.
#pragma once

#include <QIcon>

namespace qdm {

inline constexpr int kImageBeforeDay = 7;
inline constexpr int kImageAfterDay = 8;
inline constexpr int kImageFormNode = 20;

QIcon TreeIcon(int Index);

} // namespace qdm
