// The list of a form page: a view over a model of the page's lines (one
// column, a line's text and colour), with the form's command table
// (`Commands`) and the editor a chosen line fills (`SourceControl`).
//
// The list announces what the user does with it, for the form page's
// handlers to attach to: a click on a line (`Clicked`, also after the current
// line moved by a key), a double click (`DoubleClicked`), a key pressed
// (`KeyPressed`, before the list's own handling) and a character typed
// (`CharacterTyped`). A typed character and Ctrl+C are left to the handlers: the
// list neither searches its lines as one types nor copies on its own.
#pragma once

#include "core/CommandsNArray.h"

#include <QListView>
#include <QPointer>
#include <cstddef>
#include <vector>

namespace qdm {

class TMyListBox : public QListView {
    Q_OBJECT
public:
    explicit TMyListBox(QWidget *parent = nullptr);

    QWidget *SourceControl() const { return m_sourceControl; }
    void SetSourceControl(QWidget *control);

    // The form's command table, this list's own copy. The table is sparse,
    // so a list without command lines costs next to nothing.
    const TCommandsNArray &Commands() const { return m_commands; }
    // Replaces the whole table: rows that `commands` lacks are empty after.
    void SetCommands(const TCommandsNArray &commands);
    void SetCommands(TCommandsNArray &&commands);

    // The lines of the model: their number, a line's text ('' outside),
    // the current line (-1 for none), whether a line is marked, the marked
    // lines in order.
    int count() const;
    QString LineText(int Row) const;
    int currentRow() const;
    // Row becomes the current line and the only one marked; -1: none.
    void setCurrentRow(int Row);
    bool IsLineSelected(int Row) const;
    std::vector<int> SelectedRows() const;

    // No typing search: a typed letter belongs to the key map and the
    // page's search field, and never moves the current line.
    void keyboardSearch(const QString &) override {}

    // The horizontal extent of the lines now in the list: Chars characters
    // of the widest capital of its font. Lines up to that width are
    // scrolled to, never cut; the rows keep the height of a line in the
    // list's font. Kept through a change of the font; a new fill sets it
    // again. The model keeps the size as its last row's size hint.
    void SetHorizontalExtent(std::size_t Chars);
    // Lays the lines out now rather than on the view's timer, which would
    // run after the paint already due: that paint would draw no lines.
    void LayOutLines() { executeDelayedItemsLayout(); }

signals:
    void Clicked();
    void DoubleClicked();
    // Key: a Qt key code.
    void KeyPressed(int Key, Qt::KeyboardModifiers Shift);
    // A printable character typed without Ctrl or Alt (Space excluded: it
    // chooses the line).
    void CharacterTyped(const QString &Text);
    // The current line moved (by a click, a key or the program); -1: none.
    void CurrentRowChanged(int Row);

protected:
    void changeEvent(QEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    // What the list's font measures to: the advance of its widest capital
    // (in fractions of a pixel) and the height of a one-line row.
    struct LineMetrics {
        qreal CharWidth = 0;
        int RowHeight = 0;
    };
    void ApplyHorizontalExtent();
    LineMetrics Metrics() const;
    LineMetrics Measure() const;

    QPointer<QWidget> m_sourceControl;
    TCommandsNArray m_commands;
    std::size_t m_extentChars = 0;
};

} // namespace qdm
