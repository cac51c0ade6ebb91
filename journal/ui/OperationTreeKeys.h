// The key and mouse handlers of the tree of operation kinds (`TreeView1`):
// Enter opens or closes the selected node, and on a kind without children
// opens the operation editor on it, with the journal lines the journal
// collects; a press on a kind without children does the same. An opened
// node shows the image of the root (3), a closed one that of the first level
// (0); a deeper node (1) keeps its image. Labels are never edited.
//
// The editor is reached through `JournalActions::OperationChosen`. `main()`
// makes one after the journal's windows.
#pragma once

#include <QObject>

class QTreeWidgetItem;

namespace qdm {

class JournalActions;
class OperationTreeView;
class TForm1;

class OperationTreeKeys : public QObject {
    Q_OBJECT
public:
    OperationTreeKeys(TForm1 &Form, OperationTreeView &Tree, JournalActions &Actions,
                      QObject *parent = nullptr);
    ~OperationTreeKeys() override;

    void TreeView1KeyDown(int QtKey);
    void TreeView1MouseDown(QTreeWidgetItem *Item);
    void TreeView1Expanded(QTreeWidgetItem *Item);
    void TreeView1Collapsed(QTreeWidgetItem *Item);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void OpenEditorOn(QTreeWidgetItem *Item);
    void SetImage(QTreeWidgetItem *Item, int Image);

    TForm1 &m_form;
    OperationTreeView &m_tree;
    JournalActions &m_actions;
};

} // namespace qdm
