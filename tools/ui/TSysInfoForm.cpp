/*
 * Shows the machine's system facts as a tree built from the flat, level-tagged node list that
 * SysInfoNodes returns. Building starts from a one-shot 10 ms timer after the window shows, so it
 * paints first. Investigate builds only when the tree is empty, so showing the window again keeps
 * the old tree and refreshes just the status bar. Clicking the check box clears the tree and
 * rebuilds it, hiding or showing properties whose value holds "null". A bouncing progress bar
 * steps once per property to show activity.
 */
#include "tools/ui/TSysInfoForm.h"

#include "core/Win1251.h"
#include "core/WmiQuery.h"
#include "tools/SysInfoTree.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QProgressBar>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qdm {

TSysInfoForm::TSysInfoForm(std::string MachineRoot, QWidget *parent)
    : QWidget(parent, Qt::Window), m_root(std::move(MachineRoot))
{
    setObjectName(QStringLiteral("SysInfoForm"));
    setWindowTitle(QStringLiteral("SysInfo"));
    resize(362, 318);

    auto *panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFixedHeight(33);
    m_checkBox = new QCheckBox(QStringLiteral("Show NULL values"), panel1);
    m_checkBox->setObjectName(QStringLiteral("CheckBox1"));
    m_progress = new QProgressBar(panel1);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    // The range 0..10 only drives a back-and-forth activity indicator; it is not a fraction done.
    m_progress->setRange(0, 10);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    auto *row = new QHBoxLayout(panel1);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(m_checkBox);
    row->addWidget(m_progress, 1);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("SysInfoTreeView"));
    m_tree->setHeaderHidden(true);
    m_tree->setIndentation(19);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(panel1);
    column->addWidget(m_tree, 1);
    column->addWidget(m_statusBar);

    m_timer1.setObjectName(QStringLiteral("Timer1"));
    // showEvent starts this timer, and Timer1Timer stops it at the first timeout, so it fires once
    // per show.
    m_timer1.setInterval(10);
    connect(&m_timer1, &QTimer::timeout, this, &TSysInfoForm::Timer1Timer);
    connect(m_checkBox, &QCheckBox::clicked, this, &TSysInfoForm::CheckBox1Click);
}

void TSysInfoForm::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // The window paints itself before the work begins.
    m_timer1.start();
}

void TSysInfoForm::Timer1Timer()
{
    // Stopping first keeps the build from being started twice by the same show.
    m_timer1.stop();
    Investigate();
}

void TSysInfoForm::CheckBox1Click()
{
    m_progress->setValue(0);
    // Clearing first is what lets Investigate pass its already-built check.
    m_tree->clear();
    Investigate();
    // After the rebuild only the root is expanded again explicitly.
    if (QTreeWidgetItem *first = m_tree->topLevelItem(0))
        first->setExpanded(true);
    m_progress->setValue(0);
}

void TSysInfoForm::StepProgress()
{
    // The value bounces 0,1,…,10,9,…,0,1: the step turns to -1 at the maximum and back to +1 at
    // the minimum. repaint draws at once because the build never returns to the event loop.
    if (m_progress->value() >= m_progress->maximum())
        m_progressStep = -1;
    else if (m_progress->value() <= m_progress->minimum())
        m_progressStep = 1;
    m_progress->setValue(m_progress->value() + m_progressStep);
    m_progress->repaint();
}

QTreeWidgetItem *TSysInfoForm::AddPropertyNode(QTreeWidgetItem *Parent, const std::string &Name,
                                               const std::string &Value)
{
    QTreeWidgetItem *node = nullptr;
    // A hidden property gets no item and returns null, but the progress still steps.
    if (!HiddenProperty(Value, m_checkBox->isChecked())) {
        node = new QTreeWidgetItem(Parent);
        node->setText(0, WinToQString(Name + ": " + Value));
    }
    StepProgress();
    // The tree grows visibly while it is built.
    if (QTreeWidgetItem *grand = Parent ? Parent->parent() : nullptr)
        m_tree->expandRecursively(m_tree->indexFromItem(grand));
    m_tree->repaint();
    return node;
}

void TSysInfoForm::Investigate()
{
    const MachineFiles machine(m_root);
    const bool wmi = WmiAvailable(machine);
    // The status bar is set even when the tree is kept. It shows the failure text when the
    // management classes do not answer, and is cleared otherwise.
    m_statusBar->showMessage(wmi ? QString() : WinToQString(WmiFailureText()));
    m_progress->setValue(0);
    if (m_tree->topLevelItemCount() > 0)
        return;

    // toLatin1 gives 0 for a separator outside Latin-1, and '.' is used then.
    const char separator = QLocale::system().decimalPoint().at(0).toLatin1();
    const SysInfoFacts facts = SysInfoNodes(machine, wmi, separator ? separator : '.');
    m_windowsVersionCode = facts.WindowsVersionCode;
    // The last node made on each level: the parents of the nodes below.
    std::vector<QTreeWidgetItem *> last;
    for (const SysInfoNode &n : facts.Nodes) {
        // Level 0, or a level deeper than any node made so far, gets no parent and becomes
        // top-level.
        QTreeWidgetItem *parent = n.Level > 0 && n.Level <= static_cast<int>(last.size())
                                      ? last[static_cast<std::size_t>(n.Level - 1)]
                                      : nullptr;
        QTreeWidgetItem *node = nullptr;
        if (n.Property) {
            node = AddPropertyNode(parent, n.Text, n.Value);
        } else {
            node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
            node->setText(0, WinToQString(n.Text));
        }
        // The expansion is honoured even when the property itself is hidden.
        if (n.ExpandParent && parent)
            parent->setExpanded(true);
        // A hidden property is not recorded, so it never becomes a parent, and the earlier node of
        // its level stays in place.
        if (!node)
            continue;
        // Resizing drops deeper entries. With levels 0,1,2,1, the second level-1 node cuts `last`
        // to two entries, so the old level-2 node can no longer serve as a parent.
        last.resize(static_cast<std::size_t>(n.Level) + 1);
        last[static_cast<std::size_t>(n.Level)] = node;
    }
    // The bar is reset so it rests at 0 once the tree is built.
    m_progress->setValue(0);
}

} // namespace qdm
