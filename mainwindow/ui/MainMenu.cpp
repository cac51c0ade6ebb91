#include "mainwindow/ui/MainMenu.h"

#include "core/Session.h"
#include "core/Win1251.h"

#include <QAction>
#include <QMenu>

namespace qdm {

namespace {

QAction *Item(QWidget *owner, const char *name, const std::string &caption)
{
    auto *a = new QAction(WinToQString(caption), owner);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

MainMenu::MainMenu(Session &S, QWidget *parent) : QMenuBar(parent)
{
    setObjectName(QStringLiteral("MainMenu1"));
    m_N3 = addMenu(WinToQString("Документы"_w));
    m_N3->setObjectName(QStringLiteral("N3"));
    m_N9 = Item(m_N3, "N9", "Отчетный период"_w);
    m_N9->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_N8 = Item(m_N3, "N8", "Опции"_w);
    m_N3->addAction(m_N9);
    m_N3->setDefaultAction(m_N9);
    m_N3->addAction(m_N8);

    m_NoName = Item(this, "NoName", "Сегодня"_w);
    addAction(m_NoName);
    m_TimeMenue = addMenu(QString());
    m_TimeMenue->setObjectName(QStringLiteral("TimeMenue"));
    for (int i = 0; i < TimeMenueItems; ++i)
        m_TimeMenue->addAction(QString())->setObjectName(QStringLiteral("TimeMenueItem%1").arg(i));
    m_ReportRange = Item(this, "ReportRange", S.OptionsPeriod.ReportRangeCaption);
    addAction(m_ReportRange);

    connect(m_N9, &QAction::triggered, this, &MainMenu::PeriodOptionsRequested);
    connect(m_ReportRange, &QAction::triggered, this, &MainMenu::PeriodOptionsRequested);
    connect(m_N8, &QAction::triggered, this, &MainMenu::OptionsRequested);
    connect(m_NoName, &QAction::triggered, this, &MainMenu::TodayRequested);
    connect(&S, &Session::ReportRangeChanged, this, &MainMenu::SetReportRangeCaption);
}

void MainMenu::SetReportRangeCaption(const std::string &Caption)
{
    m_ReportRange->setText(WinToQString(Caption));
}

void MainMenu::SetTimeMenueCaption(const std::string &Caption)
{
    m_TimeMenue->setTitle(WinToQString(Caption));
}

void MainMenu::SetTimeMenueItemCaption(int Index, const std::string &Caption)
{
    const QList<QAction *> items = m_TimeMenue->actions();
    if (Index >= 0 && Index < items.size())
        items[Index]->setText(WinToQString(Caption));
}

} // namespace qdm
