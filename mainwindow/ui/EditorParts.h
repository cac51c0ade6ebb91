// What the operation editor does for the form pages, as a small interface whose defaults stand in
// until they exist. The form interaction (mainwindow/ui/FormInteraction.h) holds one
// (`SetOperationEditor`); the editor implements it and installs its object
// there.
#pragma once

#include <QObject>
#include <optional>
#include <string>

class QWidget;

namespace qdm {

class TMultiline;

// The heading cell (row 0) of an entry-grid column keeps the list request
// of the column's record under this item data role, until the editor
// answers `GridColumnListRequest` itself.
inline constexpr int kGridListRequestRole = Qt::UserRole + 1;

class OperationEditorPart {
public:
    virtual ~OperationEditorPart() = default;
    // An "O " soft command: the operation line opened in the editor
    // (`CurrentOperationKey` := its key), or the error box "Command O is
    // wrong" when its kind has no node in the tree. False when there is no
    // editor to open it (the user is told so).
    virtual bool OpenOperationLine(const std::string &Line) { return false; }
    // The list request of the record of entry-grid column Col; none when
    // the column has no record. The default reads the heading cell's
    // `kGridListRequestRole`.
    virtual std::optional<std::string> GridColumnListRequest(const TMultiline &Grid, int Col);
    // "EditN1" or "EditN2" of a form line's account editor changed
    // (`TForm1.EditChange`: the New and Replace hints follow the edits).
    virtual void AccountEditChanged(QWidget *Edit) {}
};

} // namespace qdm
