// The operation editor's panel as the journal filter sees it, for tests of
// the journal without the editor: the position button, the date, "Фильтр",
// one breadcrumb button per level (hidden ones for question levels) and the
// comment field, with the filter's source they stand for (`Source`), the
// amount column's bounds included.
#pragma once

#include "core/Win1251.h"
#include "journal/JournalFilter.h"

#include <QAbstractButton>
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
        Texts.push_back("Фильтр"_w);
        for (const char *level : Levels) {
            const bool hidden = level[0] == '-';
            QToolButton *b = Crumb(Panel, hidden ? level + 1 : level);
            b->setVisible(!hidden);
            Buttons.push_back(b);
            // A caption shows "&" as "&&": the node's own text has one.
            QString text = QString::fromUtf8(hidden ? level + 1 : level);
            Texts.push_back(QStringToWin(text.replace(QStringLiteral("&&"), QStringLiteral("&"))));
        }
        Comment_ = new QTextEdit(Panel);
        Comment_->setPlainText(QString::fromUtf8(Comment));
        if (Low || High) {
            Amount = true;
            AmountLow = Low ? Low : "";
            AmountHigh = High ? High : "";
        }
    }

    // What the editor hands the journal's filter with Pressed.
    JournalFilterSource Source(const QAbstractButton *Pressed) const
    {
        JournalFilterSource source;
        for (std::size_t i = 0; i < Buttons.size(); ++i) {
            source.Buttons.push_back({Texts[i], i == 0, !Buttons[i]->isHidden()});
            if (Buttons[i] == Pressed)
                break;
        }
        source.Comment = QStringToWin(Comment_->toPlainText());
        source.HasAmountColumn = Amount;
        source.AmountLow = Utf8ToWin(AmountLow);
        source.AmountHigh = Utf8ToWin(AmountHigh);
        return source;
    }

    std::vector<QToolButton *> Buttons; // "Фильтр" first
    std::vector<std::string> Texts;     // their node texts (Windows-1251)
    QTextEdit *Comment_ = nullptr;
    bool Amount = false;
    std::string AmountLow, AmountHigh;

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
