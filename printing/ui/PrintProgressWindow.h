// The small window a print run shows while it runs: which page of how many,
// and the one button the user may press meanwhile, Abort. It is modal to
// the whole program, so nothing else (another print, a refresh, closing a
// window) can start in the middle of the run.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace qdm {

class PrintProgressWindow : public QDialog {
    Q_OBJECT
public:
    PrintProgressWindow(QWidget *parent, int pages, std::function<void()> abort);
    void SetPage(int pos, int count);
    QPushButton *AbortButton() const { return m_abortButton; }

protected:
    // Closing the window asks for Abort, like its button.
    void reject() override;

private:
    QLabel *m_label;
    QPushButton *m_abortButton;
    std::function<void()> m_abort;
};

} // namespace qdm
