// Counts the paints a widget receives: a view drew again what its model
// announced.
#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace qdm::test {

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *W) { W->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *E) override
    {
        count += E->type() == QEvent::Paint;
        return false;
    }
};

} // namespace qdm::test
