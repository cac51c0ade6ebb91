// The lines of one page of `OpenPages` as a Qt list model, for the page's
// form list (`TMyListBox`): a line's text, and its colour when it has one.
// It follows the page: a fill of the page resets it. The only thing it keeps
// of its own is the size hint the list gives its last row (the list's
// horizontal extent, widgets/TMyListBox.h).
#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QSize>

namespace qdm {

class OpenPages;

class FormLinesModel : public QAbstractListModel {
    Q_OBJECT
public:
    FormLinesModel(OpenPages &Pages, int Index, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Takes a size hint for a row (Qt::SizeHintRole); nothing else.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    void PageFilled(int Index);

    QPointer<OpenPages> m_pages;
    int m_index;
    int m_rows = 0; // as announced to the view
    int m_sizedRow = -1;
    QSize m_rowSize;
};

} // namespace qdm
