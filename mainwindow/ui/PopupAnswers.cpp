#include "mainwindow/ui/PopupAnswers.h"

#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "widgets/OwnedControls.h"
#include "widgets/ScreenFonts.h"

#include <QFontMetrics>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace qdm {
namespace {

// A new pop-up window owned by the main window.
QWidget *NewPopup(QWidget &owner, const QString &caption)
{
    auto *target = new QWidget(&owner, Qt::Tool | Qt::WindowStaysOnTopHint);
    target->setObjectName(QStringLiteral("PopupAnswer"));
    target->setFont(FixedFont(12));
    target->setWindowTitle(caption);
    auto *layout = new QVBoxLayout(target);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QTextEdit(target));
    return target;
}

} // namespace

PopupAnswers::PopupAnswers(QWidget &Owner) : m_owner(Owner)
{
}

std::vector<QWidget *> PopupAnswers::Windows()
{
    std::erase_if(m_windows, [](const QPointer<QWidget> &w) { return w.isNull(); });
    std::vector<QWidget *> out;
    for (const QPointer<QWidget> &w : m_windows)
        out.push_back(w);
    return out;
}

bool PopupAnswers::FreeLastPopupAnswer()
{
    const std::vector<QWidget *> windows = Windows();
    if (windows.empty())
        return false;
    FreeControl(windows.back());
    m_windows.pop_back();
    return true;
}

void PopupAnswers::ShowPopupAnswer(const std::string &Context, const std::string &Answer,
                                   QPoint Origin)
{
    QWidget &form = m_owner;
    int top = Origin.y();
    int left = Origin.x();
    QWidget *target = nullptr;
    const QString caption = WinToQString(Context);
    for (QWidget *w : Windows()) {
        // Where the window is now (the user may have moved it), in the main
        // window's coordinates.
        const QPoint at = form.mapFromGlobal(w->geometry().topLeft());
        top = at.y();
        left = at.x();
        if (w->windowTitle() == caption) {
            target = w;
            break;
        }
    }
    if (!target) {
        top += 20;
        left += 20;
        target = NewPopup(form, caption);
        m_windows.emplace_back(target);
    }
    QTextEdit *edit = target->findChild<QTextEdit *>();
    edit->setReadOnly(true);
    edit->setFont(target->font());
    edit->setLineWrapMode(QTextEdit::NoWrap);
    edit->clear();
    edit->setPlainText(WinToQString(Answer));

    const QFontMetrics fm(target->font());
    const std::vector<std::string> lines = SplitCrLfLines(Answer);
    int widest = 0;
    for (const std::string &l : lines)
        widest = std::max(widest, fm.horizontalAdvance(WinToQString(l)));
    const int lineHeight = fm.height();
    const int count = std::max<int>(1, static_cast<int>(lines.size()));
    // However far the windows are cascaded, the text keeps one line.
    const int textHeight = std::max(lineHeight, std::min(lineHeight * count, 480 - top));
    const QPoint at = form.mapToGlobal(QPoint(left, top));
    target->setGeometry(at.x(), at.y(), widest + 30, textHeight + 50);
    target->show();
}

} // namespace qdm
