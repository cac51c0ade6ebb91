/*
 * Carries out the login sequence's requests on the main window TForm1. It hides and restores the
 * active page, sets the caption, gives the main views one font, shows or hides the operation tree
 * and fills the two forms trees. Each method first checks the form pointer and the widget it
 * touches, so a missing widget makes it do nothing. HideActivePage and ShowActivePage share the
 * remembered page and are called in that order. Server answers are passed on to the main window's
 * answer processing.
 */
#include "link/ui/MainWindowLoginHooks.h"

#include "core/Win1251.h"
#include "mainwindow/ui/ServerAnswers.h"
#include "mainwindow/ui/TForm1.h"

#include <QFont>
#include <QFontMetrics>
#include <QSplitter>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

namespace qdm {

namespace {

// Starts from the base font, so an empty name or a size of 0 or less keeps the base's family or
// size. Fixed pitch is only ever switched on, while the four style flags always take the given
// values.
QFont ToQFont(const FontInfo &f, const QFont &base)
{
    QFont font = base;
    if (!f.Name.empty())
        font.setFamily(WinToQString(f.Name));
    if (f.Size > 0)
        font.setPointSize(f.Size);
    if (f.Pitch == FontInfo::PitchFixed)
        font.setFixedPitch(true);
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    font.setStrikeOut(f.StrikeOut);
    return font;
}

// Walks the nodes depth first, adding each child under its parent item and recording, in the
// tree's font, the text width of form nodes only.
void AddChildren(QTreeWidgetItem *parent, const ServerFormsNode &node, QList<int> &formWidths,
                 const QFontMetrics &metrics)
{
    for (const ServerFormsNode &child : node.Children) {
        auto *item = new QTreeWidgetItem(parent, QStringList(WinToQString(child.Text)));
        if (child.IsForm)
            formWidths.append(metrics.horizontalAdvance(item->text(0)));
        AddChildren(item, child, formWidths, metrics);
    }
}

} // namespace

MainWindowLoginHooks::MainWindowLoginHooks(TForm1 &Form) : m_form(&Form)
{
}

void MainWindowLoginHooks::HideActivePage()
{
    if (!m_form || !m_form->PageControl1)
        return;
    m_hiddenPage = m_form->PageControl1->currentWidget();
    if (m_hiddenPage)
        m_hiddenPage->hide();
}

void MainWindowLoginHooks::ShowActivePage()
{
    if (m_hiddenPage)
        m_hiddenPage->show();
    // Cleared so that a second call finds no page to show.
    m_hiddenPage = nullptr;
}

void MainWindowLoginHooks::SetMainCaption(const std::string &Caption)
{
    if (m_form)
        m_form->setWindowTitle(WinToQString(Caption));
}

void MainWindowLoginHooks::ApplyFormFont(const FontInfo &Font)
{
    if (!m_form)
        return;
    const QFont font = ToQFont(Font, m_form->font());
    for (QWidget *w :
         {static_cast<QWidget *>(m_form->PageControl1),
          static_cast<QWidget *>(m_form->PageControl2), static_cast<QWidget *>(m_form->StringGrid1),
          static_cast<QWidget *>(m_form->TreeView1),
          static_cast<QWidget *>(m_form->ClientFormsTreeView),
          static_cast<QWidget *>(m_form->ServerFormsTreeView),
          static_cast<QWidget *>(m_form->CMDRichEdit)})
        if (w)
            w->setFont(font);
}

void MainWindowLoginHooks::ShowOperationTree(bool Enabled)
{
    if (!m_form || !m_form->TreeView1)
        return;
    m_form->TreeView1->setEnabled(Enabled);
    m_form->TreeView1->setVisible(Enabled);
    if (m_form->Splitter1)
        m_form->Splitter1->setEnabled(Enabled);
}

void MainWindowLoginHooks::ScanClientForms(const std::string &Dir)
{
    if (!m_form || !m_form->ClientFormsTreeView)
        return;
    m_form->ClientFormsTreeView->clear();
    // The tree is rebuilt as a single expanded root item.
    auto *root = new QTreeWidgetItem(m_form->ClientFormsTreeView,
                                     QStringList(WinToQString("Формы на клиенте"_w)));
    root->setExpanded(true);
}

void MainWindowLoginHooks::ShowServerForms(const ServerFormsNode &Root)
{
    if (!m_form || !m_form->ServerFormsTreeView)
        return;
    QTreeWidget *tree = m_form->ServerFormsTreeView;
    tree->clear();
    // A root with neither text nor children leaves the tree empty, with no widths gathered.
    if (Root.Text.empty() && Root.Children.empty())
        return;
    auto *root = new QTreeWidgetItem(tree, QStringList(WinToQString(Root.Text)));
    QList<int> widths;
    AddChildren(root, Root, widths, QFontMetrics(tree->font()));
    // The first two nodes open.
    root->setExpanded(true);
    if (root->childCount() > 0)
        root->child(0)->setExpanded(true);
    // The left panel widens to the forms' average text width + 120.
    if (!widths.isEmpty() && m_form->Panel2) {
        long long sum = 0;
        for (int w : widths)
            sum += w;
        // Widths 100 and 140 average 120, giving 240; the panel only grows, never narrows.
        const int wanted = static_cast<int>(sum / widths.size()) + 120;
        if (wanted > m_form->Panel2->width())
            m_form->Panel2->resize(wanted, m_form->Panel2->height());
    }
}

void MainWindowLoginHooks::ProcessServerAnswer(const std::string &Command,
                                               const std::string &Answer, char Kind,
                                               const std::string &Context)
{
    // Forwards to the main window's handler of the same name, with nullptr as its last argument.
    qdm::ProcessServerAnswer(Command, Answer, Kind, Context, nullptr);
}

} // namespace qdm
