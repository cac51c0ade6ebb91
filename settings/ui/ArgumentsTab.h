// The options window's tab "Аргументы" (`TabSheet3`): the form list
// `FormNamesListBox` and the grid `ArgsStringGrid` of the argument buttons
// of the form last loaded (settings/FunctionKeyArguments.h).
//
// The grid holds one form's rows between a load and a save. Rows the user
// changed are never dropped: loading another form first stores the changed
// rows of the form the grid holds. The grid keeps at most
// `keys::MaxArgumentRows` rows, all that the file gives back.
#pragma once

#include "settings/FunctionKeyArguments.h"

#include <QWidget>
#include <string>
#include <vector>

class QListWidget;
class QTableWidget;

namespace qdm {

class Session;

class ArgumentsTab : public QWidget {
    Q_OBJECT
public:
    explicit ArgumentsTab(Session &S, QWidget *parent = nullptr);

    QListWidget *FormNamesListBox() const { return m_list; }
    QTableWidget *ArgsStringGrid() const { return m_grid; }
    // The form whose rows the grid holds ('' none) and whether the user
    // changed them since they were loaded or saved.
    const std::string &LoadedForm() const { return m_loadedForm; }
    bool Modified() const { return m_modified; }

    // The list filled from the forms registry, the remembered entry selected
    // and its rows loaded.
    void FormShow();
    // A click on entry Index of the list.
    void FormNamesListBoxClick(int Index);
    // Stores the grid's rows under the form they belong to, in the user
    // file they came from; false when a write failed (nothing to store is
    // no failure).
    bool SaveArgs();
    // The rows of FormName into the grid (the grid's changed rows of
    // another form stored first) and its entry selected.
    void LoadArgs(const std::string &FormName);
    // The grid's data rows.
    std::vector<ArgumentRow> Rows() const;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void SetupGrid();
    void ShowRows(const std::vector<ArgumentRow> &Rows);
    void AppendRow(const ArgumentRow &Row);
    void SetCell(int Row, int Column, const std::string &Text);
    std::string Cell(int Row, int Column) const;
    void ArgsStringGridSetEditText(int Row, int Column);
    void ArgsStringGridGetEditText(int Row, int Column);
    bool ArgsStringGridKeyDown(int Key);

    Session &m_session;
    QListWidget *m_list = nullptr;
    QTableWidget *m_grid = nullptr;
    std::vector<std::string> m_entries;
    int m_tag = 0;
    std::string m_loadedForm;
    std::string m_loadedPath; // the user file the rows came from
    bool m_modified = false;
    bool m_filling = false;
};

} // namespace qdm
