// The system-information window ("SysInfo"): the machine's facts as a tree
// (`SysInfoNodes`), built a moment after the window first shows, node by
// node with a swinging progress bar; "Show NULL values" rebuilds it with
// the properties that have no value.
#pragma once

#include <QTimer>
#include <QWidget>
#include <string>

class QCheckBox;
class QLabel;
class QProgressBar;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qdm {

class TSysInfoForm : public QWidget {
    Q_OBJECT
public:
    // MachineRoot: where the machine's files lie ("/"; a prepared tree in tests).
    explicit TSysInfoForm(std::string MachineRoot = "/", QWidget *parent = nullptr);

    // Builds the tree when it is empty; the status bar says when the
    // management classes do not answer.
    void Investigate();
    // A property node "Name: Value" under Parent, or none when Value holds
    // "null" and null values are not shown; the progress bar swings one step.
    QTreeWidgetItem *AddPropertyNode(QTreeWidgetItem *Parent, const std::string &Name,
                                     const std::string &Value);
    void CheckBox1Click();

    QTreeWidget *SysInfoTreeView() const { return m_tree; }
    QCheckBox *CheckBox1() const { return m_checkBox; }
    QProgressBar *ProgressBar1() const { return m_progress; }
    QStatusBar *StatusBar1() const { return m_statusBar; }
    // The system's version code, known once the tree is built (0 before).
    int WindowsVersionCode() const { return m_windowsVersionCode; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    void Timer1Timer();
    void StepProgress();

    // Set by `WindowsVersionName` as the tree is built.
    int m_windowsVersionCode = 0;
    std::string m_root;
    QCheckBox *m_checkBox;
    QProgressBar *m_progress;
    QTreeWidget *m_tree;
    QStatusBar *m_statusBar;
    QTimer m_timer1;
    int m_progressStep = 1;
};

} // namespace qdm
