/*
 * Shows a print run's page progress in a modal dialog. SetPage updates the label, and both the
 * Abort button and closing the window route to the abort callback given at construction.
 */
#include "printing/ui/PrintProgressWindow.h"

#include "core/Win1251.h"
#include "printing/PrintTexts.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qdm {

PrintProgressWindow::PrintProgressWindow(QWidget *parent, int pages, std::function<void()> abort)
    : QDialog(parent), m_abort(std::move(abort))
{
    setObjectName(QStringLiteral("PrintProgressWindow"));
    setWindowTitle(QApplication::applicationDisplayName());
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto *layout = new QVBoxLayout(this);
    m_label = new QLabel(WinToQString(PrintingProgressText(0, pages)), this);
    m_abortButton = new QPushButton(WinToQString(AbortButtonText()), this);
    m_abortButton->setObjectName(QStringLiteral("AbortButton"));
    layout->addWidget(m_label);
    layout->addWidget(m_abortButton, 0, Qt::AlignHCenter);
    connect(m_abortButton, &QPushButton::clicked, this, [this] {
        // The button disables itself first, so a second press or a close request does not call
        // abort again.
        m_abortButton->setEnabled(false);
        if (m_abort)
            m_abort();
    });
}

void PrintProgressWindow::SetPage(int pos, int count)
{
    m_label->setText(WinToQString(PrintingProgressText(pos, count)));
}

void PrintProgressWindow::reject()
{
    // Once Abort has been pressed, closing does nothing and the window stays open.
    if (m_abortButton->isEnabled())
        m_abortButton->click();
}

} // namespace qdm
