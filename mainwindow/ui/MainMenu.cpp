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

// An item at the end of Menu.
QAction *AddItem(QMenu *Menu, const char *name, const std::string &caption)
{
    QAction *a = Item(Menu, name, caption);
    Menu->addAction(a);
    return a;
}

QMenu *AddMenu(QMenuBar *Bar, const char *name, const std::string &caption)
{
    QMenu *m = Bar->addMenu(WinToQString(caption));
    m->setObjectName(QString::fromLatin1(name));
    return m;
}

} // namespace

MainMenu::MainMenu(Session &S, QWidget *parent) : QMenuBar(parent)
{
    setObjectName(QStringLiteral("MainMenu1"));
    BuildProgramMenu();
    BuildDocumentsMenu();
    BuildToolsAndHelpMenus();

    m_NoName = Item(this, "NoName", "Сегодня"_w);
    addAction(m_NoName);
    m_TimeMenue = AddMenu(this, "TimeMenue", {});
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

void MainMenu::BuildProgramMenu()
{
    m_N1 = AddMenu(this, "N1", "!");
    m_Registration = AddItem(m_N1, "Registration", "Регистрация"_w);
    m_N1->addSeparator();
    m_N11 = AddItem(m_N1, "N11", "Выход"_w);
    m_N11->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X));
}

void MainMenu::BuildDocumentsMenu()
{
    // "&": Alt with the underlined letter opens the menu.
    m_N3 = AddMenu(this, "N3", "&Документы"_w);
    m_N4 = AddItem(m_N3, "N4", "Операции"_w);
    m_N5 = AddItem(m_N3, "N5", "Формы на сервере"_w);
    m_N6 = AddItem(m_N3, "N6", "Формы на клиенте"_w);
    m_N7 = AddItem(m_N3, "N7", "Список запросов"_w);
    m_N16 = AddItem(m_N3, "N16", "Печать"_w);
    m_N3->addSeparator()->setObjectName(QStringLiteral("N10"));
    m_N9 = AddItem(m_N3, "N9", "Отчетный период"_w);
    m_N9->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_N3->setDefaultAction(m_N9);
    m_N8 = AddItem(m_N3, "N8", "Опции"_w);
}

void MainMenu::BuildToolsAndHelpMenus()
{
    m_N12 = AddMenu(this, "N12", "&Инструменты"_w);
    m_N13 = AddItem(m_N12, "N13", "Системная информация"_w);
    m_N14 = AddItem(m_N12, "N14", "Спидометр"_w);
    m_N18 = AddItem(m_N12, "N18", "Копировать окно"_w);
    m_N2 = AddMenu(this, "N2", "?");
    m_Help1 = AddItem(m_N2, "Help1", "Помощь"_w);
    m_A1 = AddItem(m_N2, "A1", "О программе"_w);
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
