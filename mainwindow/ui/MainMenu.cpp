/*
 * Builds the main menu bar from the shared command actions. The constructor adds the program,
 * documents, and tools-and-help menus in that order, then places the "Сегодня", clock and period
 * items straight on the bar. Each item is the action itself, so choosing it runs whatever is
 * connected to that action elsewhere. The period item's text is kept in step with the session's
 * signal.
 */
#include "mainwindow/ui/MainMenu.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "widgets/CommandActions.h"

#include <QAction>
#include <QMenu>

namespace qdm {

namespace {

// The caption is converted from Windows-1251. The object name is the menu's component name, so the
// menu can be found by it.
QMenu *AddMenu(QMenuBar *Bar, const char *name, const std::string &caption)
{
    QMenu *m = Bar->addMenu(WinToQString(caption));
    m->setObjectName(QString::fromLatin1(name));
    return m;
}

} // namespace

MainMenu::MainMenu(Session &S, CommandActions &Actions, QWidget *parent)
    : QMenuBar(parent), m_actions(Actions)
{
    setObjectName(QStringLiteral("MainMenu1"));
    BuildProgramMenu();
    BuildDocumentsMenu();
    BuildToolsAndHelpMenus();
    BuildClockAndPeriod(S);
}

void MainMenu::BuildProgramMenu()
{
    QMenu *n1 = AddMenu(this, "N1", "!");
    n1->addAction(m_actions[Command::Registration]);
    n1->addSeparator();
    n1->addAction(m_actions[Command::N11]);
}

void MainMenu::BuildDocumentsMenu()
{
    // "&": Alt with the underlined letter opens the menu.
    QMenu *n3 = AddMenu(this, "N3", "&Документы"_w);
    for (Command c : {Command::N4, Command::N5, Command::N6, Command::N7, Command::N16})
        n3->addAction(m_actions[c]);
    // The separator gets the component name `N10`, so it can be found like the items.
    n3->addSeparator()->setObjectName(QStringLiteral("N10"));
    n3->addAction(m_actions[Command::N9]);
    // Marks `N9` as the menu's default item; Qt shows it in bold.
    n3->setDefaultAction(m_actions[Command::N9]);
    n3->addAction(m_actions[Command::N8]);
}

void MainMenu::BuildToolsAndHelpMenus()
{
    QMenu *n12 = AddMenu(this, "N12", "&Инструменты"_w);
    for (Command c : {Command::N13, Command::N14, Command::N18})
        n12->addAction(m_actions[c]);
    QMenu *n2 = AddMenu(this, "N2", "?");
    n2->addAction(m_actions[Command::Help1]);
    n2->addAction(m_actions[Command::A1]);
}

// "Сегодня", the world clock with its cities, and the reporting period.
void MainMenu::BuildClockAndPeriod(Session &S)
{
    // `NoName` is a bare item on the bar, not a menu.
    addAction(m_actions[Command::NoName]);
    auto *clock = new QMenu(this);
    clock->setObjectName(QStringLiteral("TimeMenueItems"));
    // The clock's sub-items come from `CommandActions::TimeMenueItem`, one for each index below
    // `TimeMenueItems`.
    for (int i = 0; i < TimeMenueItems; ++i)
        clock->addAction(m_actions.TimeMenueItem(i));
    QAction *time = m_actions[Command::TimeMenue];
    time->setMenu(clock);
    addAction(time);
    QAction *range = m_actions[Command::ReportRange];
    // The text starts from the session's current caption; afterwards the connection below keeps it
    // current. Because `range` is the connection's context, the connection ends when that action
    // is destroyed.
    range->setText(WinToQString(S.OptionsPeriod.ReportRangeCaption));
    addAction(range);
    connect(&S, &Session::ReportRangeChanged, range,
            [range](const std::string &Caption) { range->setText(WinToQString(Caption)); });
}

} // namespace qdm
