#include "mainwindow/ui/PopupAnswers.h"

#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "mainwindow/ui/TForm1.h"
#include "widgets/ScreenFonts.h"

#include <QFontMetrics>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace qdm {
namespace {

constexpr char kPopupProperty[] = "PopupAnswer";

// A new pop-up window owned by the main window.
QWidget *NewPopup(TForm1 &form, const QString &caption)
{
    auto *target = new QWidget(&form, Qt::Tool | Qt::WindowStaysOnTopHint);
    target->setProperty(kPopupProperty, true);
    target->setFont(FixedFont(12));
    target->setWindowTitle(caption);
    auto *layout = new QVBoxLayout(target);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QTextEdit(target));
    return target;
}

} // namespace

QWidget *LastPopupAnswer(const TForm1 &Form)
{
    QWidget *last = nullptr;
    for (QObject *o : Form.children())
        if (auto *w = qobject_cast<QWidget *>(o); w && w->property(kPopupProperty).toBool())
            last = w;
    return last;
}

PopupAnswers::PopupAnswers(TForm1 &Form) : m_form(Form)
{
}

void PopupAnswers::ShowPopupAnswer(const std::string &Context, const std::string &Answer)
{
    TForm1 &form = m_form;
    const QPoint doc = form.DocPanel()->mapTo(&form, QPoint(0, 0));
    int top = doc.y() + form.DocPanel()->height();
    int left = form.TreeView1()->width();
    QWidget *target = nullptr;
    const QString caption = WinToQString(Context);
    for (QObject *o : form.children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || !w->property(kPopupProperty).toBool())
            continue;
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
