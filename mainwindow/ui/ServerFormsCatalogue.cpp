#include "mainwindow/ui/ServerFormsCatalogue.h"

#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"
#include "widgets/PageTabs.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace qdm {

namespace {

std::string NodeText(const QTreeWidgetItem *Node)
{
    return QStringToWin(Node->text(0));
}

QTabBar *TabBarOf(const QTabWidget *PageControl)
{
    return PageControl ? PageControl->findChild<QTabBar *>(QString(), Qt::FindDirectChildrenOnly)
                       : nullptr;
}

} // namespace

std::string ServerFormNameOfNode(const QTreeWidgetItem *Node)
{
    // The top node is the catalogue's title, even when the server offers no
    // form under it.
    if (!Node || Node->childCount() > 0 || !Node->parent())
        return {};
    if (NodeText(Node->parent()) == "Общие опpеделения:"_w)
        return {};
    return TrimCopy(NodeText(Node).substr(0, 8));
}

std::string ServerFormNameFromPageHint(const std::string &Hint, const std::string &Fallback)
{
    const std::string marker = "·R "_w;
    const std::size_t at = Hint.find(marker);
    if (at == std::string::npos)
        return Fallback;
    const std::string name = TrimCopy(TextBefore(Hint.substr(at + marker.size()), " "));
    // "·r plan" (letters match in any case) or "·R  PLAN" would otherwise
    // send a bare "R ".
    return name.empty() ? Fallback : name;
}

void HighlightPagesWithCaption(QTabWidget *PageControl, const std::string &Caption)
{
    QTabBar *bar = TabBarOf(PageControl);
    if (!bar)
        return;
    const QColor mark = bar->palette().color(QPalette::Highlight);
    for (int i = 0; i < PageControl->count(); ++i) {
        const bool on = !Caption.empty() && QStringToWin(PageControl->tabText(i)) == Caption;
        // An invalid colour gives the tab back its normal text colour.
        bar->setTabTextColor(i, on ? mark : QColor());
    }
}

bool PageTabHighlighted(const QTabWidget *PageControl, int Index)
{
    const QTabBar *bar = TabBarOf(PageControl);
    return bar && Index >= 0 && Index < bar->count() && bar->tabTextColor(Index).isValid();
}

void TForm1::ServerFormsTreeViewDblClick(QObject *Sender)
{
    auto *tree = qobject_cast<QTreeWidget *>(Sender);
    if (!tree)
        tree = m_ServerFormsTreeView;
    std::string name = ServerFormNameOfNode(tree->currentItem());
    if (name.empty())
        return;

    // A form that is open already is asked for with its page's request, and
    // its questions are laid out anew from the answer.
    const std::string caption = m_session.FormCaptionByName(name);
    OpenPages &pages = m_dispatcher.Pages();
    for (int i = 0; i < pages.Count(); ++i) {
        const FormPage &page = pages.At(i);
        if (!page.Shown || page.Caption != caption)
            continue;
        name = ServerFormNameFromPageHint(page.Request, name);
        pages.ClearQuestions(i);
        break;
    }

    m_dispatcher.SendAndProcess("R " + name, 'R', "TabSheet", Asker::User);
}

void TForm1::ServerFormsTreeViewChange(QTreeWidgetItem *Node)
{
    // With no node chosen no tab is marked.
    const std::string caption =
        Node ? m_session.FormCaptionByName(TrimCopy(NodeText(Node).substr(0, 8))) : std::string();
    HighlightPagesWithCaption(m_PageControl1, caption);
}

} // namespace qdm
