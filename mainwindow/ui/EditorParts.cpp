/*
 * Gives the default way to find an entry-grid column's list request: it reads the text stored
 * under `kGridListRequestRole` in the column's heading cell.
 */
#include "mainwindow/ui/EditorParts.h"

#include "core/Win1251.h"
#include "widgets/TMultiline.h"

namespace qdm {

std::optional<std::string> OperationEditorPart::GridColumnListRequest(const TMultiline &Grid,
                                                                      int Col)
{
    // A grid with no rows has no heading. No cell or no stored value gives nullopt; a stored value
    // comes back converted to Windows-1251.
    const QTableWidgetItem *heading = Grid.rowCount() > 0 ? Grid.item(0, Col) : nullptr;
    const QVariant request = heading ? heading->data(kGridListRequestRole) : QVariant();
    if (!request.isValid())
        return std::nullopt;
    return QStringToWin(request.toString());
}

} // namespace qdm
