/*
 * Shows each answer of a PopupAnswerList in its own top-most tool window, indexed in step with the
 * list. AnswerShown makes or reuses the window at that index, fills it with the text and sizes it
 * to fit. LastAnswerFreed deletes the window at that index and removes its slot. Windows are held
 * through QPointer, so a window destroyed elsewhere reads as null.
 */
#include "mainwindow/ui/PopupAnswers.h"

#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "pages/PopupAnswerList.h"
#include "widgets/ScreenFonts.h"

#include <QFontMetrics>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <string>

namespace qdm {
namespace {

// A new pop-up window owned by the main window.
QWidget *NewPopup(QWidget &owner, const QString &caption)
{
    // As a child of the owner, the window is deleted with the main window; the flags keep it a
    // separate tool window above the others.
    auto *target = new QWidget(&owner, Qt::Tool | Qt::WindowStaysOnTopHint);
    target->setObjectName(QStringLiteral("PopupAnswer"));
    target->setFont(FixedFont(12));
    target->setWindowTitle(caption);
    auto *layout = new QVBoxLayout(target);
    layout->setContentsMargins(0, 0, 0, 0);
    // ShowPopupAnswer finds this text edit with findChild, so it has to stay the window's only
    // QTextEdit.
    layout->addWidget(new QTextEdit(target));
    return target;
}

} // namespace

PopupAnswers::PopupAnswers(QWidget &Owner, PopupAnswerList &Answers, std::function<QPoint()> Origin,
                           QObject *parent)
    : QObject(parent), m_owner(Owner), m_answers(Answers), m_origin(std::move(Origin))
{
    connect(&Answers, &PopupAnswerList::AnswerShown, this, &PopupAnswers::ShowPopupAnswer);
    connect(&Answers, &PopupAnswerList::LastAnswerFreed, this, &PopupAnswers::Free);
}

std::vector<QWidget *> PopupAnswers::Windows() const
{
    std::vector<QWidget *> windows;
    for (const QPointer<QWidget> &w : m_windows)
        if (w)
            windows.push_back(w);
    return windows;
}

void PopupAnswers::Free(int Index)
{
    // An index outside the slots is ignored.
    if (Index < 0 || Index >= static_cast<int>(m_windows.size()))
        return;
    // Deleting a null pointer does nothing, so a slot whose window is already gone is simply
    // removed; erase shifts the later windows down by one.
    delete m_windows[static_cast<std::size_t>(Index)].data();
    m_windows.erase(m_windows.begin() + Index);
}

void PopupAnswers::ShowPopupAnswer(int Index, bool Made)
{
    QWidget &form = m_owner;
    const PopupAnswer &answer = m_answers.At(Index);
    // Without an Origin callable, the cascade starts at the owner's point 0,0.
    const QPoint origin = m_origin ? m_origin() : QPoint();
    int top = origin.y();
    int left = origin.x();
    // Where the last window before it is now (the user may have moved it),
    // in the main window's coordinates; the window itself when it is shown
    // again.
    const int from = Made ? Index - 1 : Index;
    if (from >= 0 && from < static_cast<int>(m_windows.size()) && m_windows[from]) {
        const QPoint at = form.mapFromGlobal(m_windows[from]->geometry().topLeft());
        top = at.y();
        left = at.x();
    }
    if (Made) {
        top += 20;
        left += 20;
        // The vector gets exactly Index + 1 slots, so the new window occupies the last one.
        m_windows.resize(static_cast<std::size_t>(Index) + 1);
        m_windows[static_cast<std::size_t>(Index)] = NewPopup(form, WinToQString(answer.Caption));
    }
    QWidget *target = m_windows[static_cast<std::size_t>(Index)];
    // A slot whose window was destroyed elsewhere is null, and nothing is shown.
    if (!target)
        return;
    QTextEdit *edit = target->findChild<QTextEdit *>();
    edit->setReadOnly(true);
    edit->setFont(target->font());
    edit->setLineWrapMode(QTextEdit::NoWrap);
    edit->clear();
    edit->setPlainText(WinToQString(answer.Text));

    const QFontMetrics fm(target->font());
    const std::vector<std::string> lines = SplitCrLfLines(answer.Text);
    int widest = 0;
    for (const std::string &l : lines)
        widest = std::max(widest, fm.horizontalAdvance(WinToQString(l)));
    const int lineHeight = fm.height();
    // An empty text still counts as one line.
    const int count = std::max<int>(1, static_cast<int>(lines.size()));
    // However far the windows are cascaded, the text keeps one line.
    const int textHeight = std::max(lineHeight, std::min(lineHeight * count, 480 - top));
    const QPoint at = form.mapToGlobal(QPoint(left, top));
    // The window is 30 pixels wider and 50 pixels taller than the measured text.
    target->setGeometry(at.x(), at.y(), widest + 30, textHeight + 50);
    target->show();
}

} // namespace qdm
