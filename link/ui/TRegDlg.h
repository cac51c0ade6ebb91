// The login dialog: protocol, bridge address or exchange directory, user and
// password, and the button "Регистрация" that runs the login.
//
// It reads the last connection from "qdm.ini" when it is created, switches
// from its start look (four labels the main window fills) to the login
// controls on the first tick of `Timer1`, and checks the compression
// library's version there. The login itself is `RunLoginSequence` over the
// session and the link the dialog is given; what it asks of the main window
// goes to the `LoginHooks` given (mainwindow/ui/LoginWindowSide.h).
#pragma once

#include "link/LoginSequence.h"
#include "platform/NetworkState.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace qdm {

class Session;

class TRegDlg : public QWidget {
    Q_OBJECT
public:
    // Whether the machine is off line; the TCP/IP button warns then.
    using OfflineCheck = std::function<bool()>;

    // Hooks: the main window's side of the login (not owned); none: nothing
    // shown. Offline: the machine's state (tests give their own).
    TRegDlg(Session &S, RequestLink &Link, LoginHooks *Hooks = nullptr,
            OfflineCheck Offline = MachineIsOffline, QWidget *parent = nullptr);
    ~TRegDlg() override;

    QLabel *Image134 = nullptr;
    QLabel *ProductName = nullptr;
    QLabel *Version = nullptr;
    QLabel *Rights = nullptr;
    QLabel *ServerInfo = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QGroupBox *RadioGroup1 = nullptr;
    QRadioButton *TCPRadioButton = nullptr;
    QRadioButton *BOXRadioButton = nullptr;
    QComboBox *HostPortComboBox = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *DirComboBox = nullptr;
    QCheckBox *BoundIPCheckBox = nullptr;
    QLineEdit *BoundIPEdit = nullptr;
    QLabel *Label3 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *UserComboBox = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *PassWordEdit = nullptr;
    QPushButton *Button1 = nullptr;
    QTimer *Timer1 = nullptr;

    // The main window's side of the login (not owned); none: nothing shown.
    void SetLoginHooks(LoginHooks *Hooks) { m_hooks = Hooks; }

    // What the last login came to.
    const LoginResult &LastResult() const { return m_last; }

    void FormCreate();
    void Timer1Timer();
    void TCPRadioButtonClick();
    void BOXRadioButtonClick();
    void BoundIPCheckBoxClick();
    void DirComboBoxChange();
    void Button1Click();
    // Centres the dialog on the main window's frame.
    void CentreOn(const QRect &MainWindow);

signals:
    // The login or the start check decided that the program ends. The
    // program connects it to ending the event loop at once with code 1;
    // nothing is saved on the way.
    void ProgramEndDecided();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // `FormShow`: centred on the main window when there is one.
    void showEvent(QShowEvent *event) override;

private:
    void BuildStartLook();
    void BuildLinkGroup();
    void BuildUserGroup();
    void LayOut();
    void ConnectControls();
    LoginDialogFields CollectFields() const;
    void ShowFields(const LoginDialogFields &Fields);
    void FocusField(DialogField Field);

    Session &m_session;
    RequestLink &m_link;
    LoginHooks m_noHooks;
    LoginHooks *m_hooks = nullptr;
    OfflineCheck m_offline;
    LoginResult m_last;
};

} // namespace qdm
