// The wait window: what the program shows while the server keeps it
// waiting. The request stays one blocking call for its caller; the link
// hands each stretch of its wait to this window (`WaitObserver`,
// link/Link.h), which
// * from the first moment lets paint events run, so the windows keep their
//   picture and the hourglass shows, while the user's input waits;
// * after `ShowAfter` (2 s) shows itself, modal for the whole program, with
//   the time waited so far and the button "Стоп"; no other window takes
//   input then;
// * ends the wait when the user presses "Стоп" or Esc (or closes it), as if
//   the question "Нет ответа от сервера. Подождать еще?" had been answered
//   No; and goes away when the exchange is over.
// Timers and socket notifiers do not run meanwhile: nothing else starts a
// request inside the wait.
#pragma once

#include "link/Link.h"

#include <QDialog>
#include <chrono>

class QLabel;
class QPushButton;

namespace qdm {

class LinkWaitWindow : public QDialog, public WaitObserver {
    Q_OBJECT
public:
    explicit LinkWaitWindow(QWidget *parent = nullptr,
                            std::chrono::milliseconds ShowAfter = std::chrono::seconds(2));

    bool Waiting(std::chrono::milliseconds Elapsed) override;
    void WaitEnded() override;

    QLabel *TextLabel = nullptr;
    QLabel *TimeLabel = nullptr;
    QPushButton *StopButton = nullptr;

    // "0:07", "12:30": minutes and seconds waited.
    static QString ElapsedText(std::chrono::milliseconds Elapsed);

signals:
    // The window has just been shown for a wait.
    void Shown();

public slots:
    // "Стоп", Esc and the window's close button: the wait ends.
    void reject() override;

private:
    std::chrono::milliseconds m_showAfter;
    bool m_stop = false;
};

} // namespace qdm
