// The tree of operation kinds' own handlers (`TreeView1`): Enter opens or
// closes the selected node; an opened node shows the image of the root (3),
// a closed one that of the first level (0), and a deeper node (1) keeps its
// image (the model's `SetExpanded`); labels are never edited. (A click or
// Enter on a node also opens the editor on it:
// journal/ui/OperationEditorWindow.h.) The program makes one after the
// journal's windows.
#pragma once

#include <QObject>

class QModelIndex;

namespace qdm {

class OperationTreeView;

class OperationTreeKeys : public QObject {
    Q_OBJECT
public:
    explicit OperationTreeKeys(OperationTreeView &Tree, QObject *parent = nullptr);
    ~OperationTreeKeys() override;

    void TreeView1KeyDown(int QtKey);
    void TreeView1Expanded(const QModelIndex &Item);
    void TreeView1Collapsed(const QModelIndex &Item);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    OperationTreeView &m_tree;
};

} // namespace qdm
