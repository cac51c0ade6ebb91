// The options window's tab "Режимы" (`TabSheet1`): one control per regime
// (settings/RegimesFile.h), named after its key. Every change goes into the
// session at once; `ShowValues` shows the session's values again.
#pragma once

#include <QWidget>
#include <vector>

namespace qdm {

class Session;

class RegimesTab : public QWidget {
    Q_OBJECT
public:
    explicit RegimesTab(Session &S, QWidget *parent = nullptr);
    void ShowValues();
    // The control of regime I (a check box, radio button or line edit).
    QWidget *Control(int I) const { return m_controls[static_cast<std::size_t>(I)]; }

private:
    QWidget *MakeControl(int I);
    QWidget *SwitchesColumn();
    QWidget *RefreshAndDirectoriesColumn();
    QWidget *FieldsBlock();

    Session &m_session;
    std::vector<QWidget *> m_controls;
};

} // namespace qdm
