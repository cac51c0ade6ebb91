// A needle gauge: a half dial from Min (left) to Max (right) with ticks,
// the needle at Position.
#pragma once

#include <QWidget>

namespace qdm {

class NeedleGauge : public QWidget {
    Q_OBJECT
public:
    explicit NeedleGauge(QWidget *parent = nullptr);

    int Position() const { return m_position; }
    // Kept within 0..100.
    void SetPosition(int Position);

    QSize sizeHint() const override { return {180, 100}; }
    QSize minimumSizeHint() const override { return {80, 50}; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    int m_position = 0;
};

} // namespace qdm
