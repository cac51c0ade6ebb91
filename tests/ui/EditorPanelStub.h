// The operation editor's panel as the journal filter reads it, for tests
// until the editor exists: the position button, the date, "Фильтр", one
// breadcrumb button per level (hidden ones for question levels), the entry
// grid "Mult" with an amount column, the comment field "CommentField".
#pragma once

#include "core/Win1251.h"
#include "widgets/TMultiline.h"

#include <QDateEdit>
#include <QTextEdit>
#include <QToolButton>
#include <string>
#include <vector>

namespace qdm::test {

class EditorPanelStub {
public:
    // Levels: the breadcrumb captions (UTF-8) after "Фильтр"; a caption
    // beginning with "-" makes a hidden button. No amount column when Low
    // and High are both null.
    EditorPanelStub(QWidget *Panel, const std::vector<const char *> &Levels, const char *Comment,
                    const char *Low = nullptr, const char *High = nullptr)
    {
        new QToolButton(Panel); // "PositioninADay"
        new QDateEdit(Panel);
        Buttons.push_back(Crumb(Panel, "Фильтр"));
        for (const char *level : Levels) {
            const bool hidden = level[0] == '-';
            QToolButton *b = Crumb(Panel, hidden ? level + 1 : level);
            b->setVisible(!hidden);
            Buttons.push_back(b);
        }
        auto *mult = new TMultiline(Panel);
        mult->setObjectName("Mult");
        mult->setRowCount(3);
        mult->setColumnCount(2);
        if (Low || High) {
            mult->setItem(0, 1, new QTableWidgetItem(WinToQString("Сумма"_w)));
            mult->setItem(1, 1, new QTableWidgetItem(QString::fromUtf8(Low ? Low : "")));
            mult->setItem(2, 1, new QTableWidgetItem(QString::fromUtf8(High ? High : "")));
        }
        Comment_ = new QTextEdit(Panel);
        Comment_->setObjectName("CommentField");
        Comment_->setPlainText(QString::fromUtf8(Comment));
    }

    std::vector<QToolButton *> Buttons; // "Фильтр" first
    QTextEdit *Comment_ = nullptr;

private:
    static QToolButton *Crumb(QWidget *panel, const char *utf8)
    {
        auto *b = new QToolButton(panel);
        b->setObjectName("ButtonBranch");
        b->setText(WinToQString(Utf8ToWin(utf8)));
        b->setCheckable(true);
        b->show();
        return b;
    }
};

} // namespace qdm::test
