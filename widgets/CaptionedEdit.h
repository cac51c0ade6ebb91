// An edit with a caption label that travels with it: the label is a
// sibling control kept just below the edit (no spacing, same left edge)
// whenever the edit moves, resizes or shows. The label is a follower
// (`SetFollower`): `FlowLayout` gives it no place of its own.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace qdm {

class CaptionedEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CaptionedEdit(QWidget *parent = nullptr);
    QLabel *EditLabel() const { return m_label; }
    // The label's size for its text, as `adjustSize` makes it. Every form
    // page's search field shows the same texts in the same font, and
    // measuring one lays its text out: each text is measured once for all
    // labels of its font and look.
    QSize LabelSize() const;

protected:
    void moveEvent(QMoveEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void PlaceLabel();
    QPointer<QLabel> m_label;
};

} // namespace qdm
