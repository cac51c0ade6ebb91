#include "link/ui/TRegDlg.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "settings/FormFonts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace qdm {

namespace {

// The password field shows every character as "$".
class DollarPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '$';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

std::string Q(const std::string &s)
{
    return "\"" + s + "\"";
}

std::vector<std::string> ItemsOf(const QComboBox *box)
{
    std::vector<std::string> items;
    for (int i = 0; i < box->count(); ++i)
        items.push_back(QStringToWin(box->itemText(i)));
    return items;
}

void SetItems(QComboBox *box, const std::vector<std::string> &items, const std::string &text)
{
    box->clear();
    for (const std::string &item : items)
        box->addItem(WinToQString(item));
    box->setEditText(WinToQString(text));
}

QComboBox *HistoryBox(QWidget *parent, const char *name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // Its width does not follow the history's longest entry.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(14);
    return box;
}

} // namespace

TRegDlg::TRegDlg(Session &S, RequestLink &Link, LoginHooks *Hooks, OfflineCheck Offline,
                 QWidget *parent)
    : QWidget(parent, Qt::Dialog), m_session(S), m_link(Link), m_hooks(Hooks),
      m_offline(std::move(Offline))
{
    setObjectName(QStringLiteral("RegDlg"));
    setWindowTitle(WinToQString("Регистрация"_w));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    BuildStartLook();
    BuildLinkGroup();
    BuildUserGroup();
    Button1 = new QPushButton(WinToQString("Регистрация"_w), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setMinimumSize(121, 26);
    LayOut();
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(10);
    GroupBox1->hide();
    GroupBox2->hide();
    Button1->hide();
    ConnectControls();
    FormCreate();
}

// The picture and the four labels the main window fills at its first show.
void TRegDlg::BuildStartLook()
{
    Image134 = new QLabel(this);
    Image134->setObjectName(QStringLiteral("Image134"));
    Image134->setFixedSize(209, 257);
    Image134->setScaledContents(true);
    Image134->setStyleSheet(QStringLiteral("background-color: #1f3f6f; color: white;"));
    Image134->setAlignment(Qt::AlignCenter);
    Image134->setText(QStringLiteral("QDM"));

    for (auto [label, name] : {std::pair{&ProductName, "ProductName"},
                               {&Version, "Version"},
                               {&Rights, "Rights"},
                               {&ServerInfo, "ServerInfo"}}) {
        *label = new QLabel(this);
        (*label)->setObjectName(QString::fromLatin1(name));
        (*label)->setWordWrap(true); // a long text takes lines, not width
        (*label)->setMinimumHeight(22);
    }
}

// "Связь с сервером": the protocol, the bridge's address, the exchange
// directory and the local adapter.
void TRegDlg::BuildLinkGroup()
{
    GroupBox1 = new QGroupBox(WinToQString("Связь с сервером"_w), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    RadioGroup1 = new QGroupBox(WinToQString("Протокол"_w), GroupBox1);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    TCPRadioButton = new QRadioButton(QStringLiteral("TCP/IP"), RadioGroup1);
    TCPRadioButton->setObjectName(QStringLiteral("TCPRadioButton"));
    BOXRadioButton = new QRadioButton(QStringLiteral("BOX"), RadioGroup1);
    BOXRadioButton->setObjectName(QStringLiteral("BOXRadioButton"));
    BOXRadioButton->setChecked(true);
    auto *protocol = new QVBoxLayout(RadioGroup1);
    protocol->addWidget(TCPRadioButton);
    protocol->addWidget(BOXRadioButton);
    HostPortComboBox = HistoryBox(GroupBox1, "HostPortComboBox");
    Label1 = new QLabel(QStringLiteral("Box"), GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    DirComboBox = HistoryBox(GroupBox1, "DirComboBox");
    BoundIPCheckBox = new QCheckBox(WinToQString("Привязка к адаптеру ->"_w), GroupBox1);
    BoundIPCheckBox->setObjectName(QStringLiteral("BoundIPCheckBox"));
    Label3 = new QLabel(WinToQString("определяет Windows "_w), GroupBox1);
    Label3->setObjectName(QStringLiteral("Label3"));
    BoundIPEdit = new QLineEdit(GroupBox1);
    BoundIPEdit->setObjectName(QStringLiteral("BoundIPEdit"));
    BoundIPEdit->setMinimumWidth(120);
    BoundIPEdit->setEnabled(false);
    BoundIPEdit->hide();

    auto *grid = new QGridLayout(GroupBox1);
    grid->addWidget(RadioGroup1, 0, 0, 2, 1);
    grid->addWidget(HostPortComboBox, 0, 1, 1, 2);
    grid->addWidget(Label1, 1, 1);
    grid->addWidget(DirComboBox, 1, 2);
    auto *adapter = new QHBoxLayout;
    adapter->addWidget(BoundIPCheckBox);
    adapter->addWidget(Label3);
    adapter->addWidget(BoundIPEdit, 1);
    adapter->addStretch();
    grid->addLayout(adapter, 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);
}

// "Идентификация пользователя": the user and the password.
void TRegDlg::BuildUserGroup()
{
    GroupBox2 = new QGroupBox(WinToQString("Идентификация пользователя"_w), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    Label2 = new QLabel(WinToQString("Имя пользователя"_w), GroupBox2);
    Label2->setObjectName(QStringLiteral("Label2"));
    UserComboBox = HistoryBox(GroupBox2, "UserComboBox");
    Label4 = new QLabel(WinToQString("Пароль"_w), GroupBox2);
    Label4->setObjectName(QStringLiteral("Label4"));
    PassWordEdit = new QLineEdit(GroupBox2);
    PassWordEdit->setObjectName(QStringLiteral("PassWordEdit"));
    auto *style = new DollarPasswordStyle;
    style->setParent(PassWordEdit);
    PassWordEdit->setStyle(style);
    PassWordEdit->setEchoMode(QLineEdit::Password);

    auto *grid = new QGridLayout(GroupBox2);
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(UserComboBox, 0, 1);
    grid->addWidget(Label4, 1, 0);
    grid->addWidget(PassWordEdit, 1, 1);
    grid->setColumnStretch(1, 1);
}

// The picture on the left; on the right the start labels or, after the
// start, the two groups over the button. The client area is the design's
// 529 x 290, or larger where the fonts of this machine need more for the
// texts to fit; it does not change between the two looks.
void TRegDlg::LayOut()
{
    auto *right = new QVBoxLayout;
    for (QLabel *label : {ProductName, Version, Rights, ServerInfo})
        right->addWidget(label);
    right->addWidget(GroupBox1);
    right->addWidget(GroupBox2);
    right->addStretch(1);
    right->addWidget(Button1, 0, Qt::AlignRight);
    auto *columns = new QHBoxLayout(this);
    columns->setContentsMargins(8, 6, 8, 6);
    columns->addWidget(Image134, 0, Qt::AlignTop);
    columns->addLayout(right, 1);

    // The adapter's label and its address field take turns in one place:
    // the row keeps one height either way.
    ensurePolished();
    Label3->setMinimumHeight(BoundIPEdit->sizeHint().height());
    // Measured in the login look, the larger one.
    for (QLabel *label : {ProductName, Version, Rights, ServerInfo})
        label->hide();
    const QSize login = columns->totalSizeHint();
    for (QLabel *label : {ProductName, Version, Rights, ServerInfo})
        label->show();
    setFixedSize(std::max(529, login.width()), std::max(290, login.height()));
}

void TRegDlg::ConnectControls()
{
    connect(TCPRadioButton, &QRadioButton::clicked, this, [this] { TCPRadioButtonClick(); });
    connect(BOXRadioButton, &QRadioButton::clicked, this, [this] { BOXRadioButtonClick(); });
    connect(BoundIPCheckBox, &QCheckBox::clicked, this, [this] { BoundIPCheckBoxClick(); });
    connect(DirComboBox, &QComboBox::editTextChanged, this, [this] { DirComboBoxChange(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    // An editable combo box keeps the keyboard itself and hands keys to its
    // edit directly, past any filter of the edit: Enter is caught on the box.
    for (QWidget *w : {static_cast<QWidget *>(DirComboBox), static_cast<QWidget *>(UserComboBox),
                       static_cast<QWidget *>(PassWordEdit)})
        w->installEventFilter(this);
}

TRegDlg::~TRegDlg() = default;

void TRegDlg::FormCreate()
{
    // A fresh font, the default of "qdm.ini".
    FontInfo font;
    int screenWidth = 0;
    LoadDefaultFont(m_session, font, screenWidth);
    UseFormFont(m_session, font);

    const LoginDialogFields f = ReadConnectionSettings();
    SetItems(HostPortComboBox, f.HostPortItems, f.HostPort);
    SetItems(DirComboBox, f.DirItems, f.Dir);
    SetItems(UserComboBox, f.UserItems, f.User);
    // Checking a protocol button runs its handling, the off-line question
    // included.
    if (f.TcpChecked) {
        TCPRadioButton->setChecked(true);
        TCPRadioButtonClick();
    }
    if (f.BoxChecked) {
        BOXRadioButton->setChecked(true);
        BOXRadioButtonClick();
    }
    Timer1->start();
}

void TRegDlg::Timer1Timer()
{
    ServerInfo->hide();
    Timer1->stop();
    GroupBox1->show();
    RadioGroup1->show();
    GroupBox2->show();
    Button1->show();
    PassWordEdit->show();
    ProductName->hide();
    Version->hide();
    Rights->hide();
    ServerInfo->hide();
    activateWindow();
    PassWordEdit->setFocus();
    LoginHooks &hooks = m_hooks ? *m_hooks : m_noHooks;
    if (const MaybeMessage refusal = LibraryVersionRefusal(hooks.LibraryVersion())) {
        m_session.Dialogs().Show(*refusal);
        emit ProgramEndDecided();
    }
}

void TRegDlg::TCPRadioButtonClick()
{
    if (m_offline && m_offline()) {
        const std::string text =
            "Кажется, вы не подключены к Интернет. Это не имеет значения, если вы предполагаете "
            "работать по TCP/IP в локальной сети. Данное сообщение может быть вызвано режимом "_w +
            Q("Работать автономно"_w) + " установленным в обозревателе Интернет. Нажмите "_w +
            Q("Yes") + " для продолжения или "_w + Q("No") + " для отмены."_w;
        if (!m_session.Dialogs().AskYesNo(text, {}, BoxKind::Warning, true)) {
            TCPRadioButton->setChecked(false);
            BOXRadioButton->setChecked(true);
            BOXRadioButtonClick();
            return;
        }
    }
    ChooseProtocol(m_session, true);
    HostPortComboBox->show();
}

void TRegDlg::BOXRadioButtonClick()
{
    ChooseProtocol(m_session, false);
    HostPortComboBox->hide();
}

void TRegDlg::BoundIPCheckBoxClick()
{
    const bool on = BoundIPCheckBox->isChecked();
    BoundIPEdit->setEnabled(on);
    BoundIPEdit->setVisible(on);
    Label3->setVisible(!on);
    if (!on)
        m_session.IdTCPClient1.BoundIP.clear(); // the system chooses the adapter
}

void TRegDlg::DirComboBoxChange()
{
    QLineEdit *edit = DirComboBox->lineEdit();
    const QString text = edit->text();
    QString upper = text;
    for (QChar &c : upper)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = c.toUpper();
    if (upper == text)
        return;
    const int cursor = edit->cursorPosition();
    edit->setText(upper);
    edit->setCursorPosition(cursor);
}

LoginDialogFields TRegDlg::CollectFields() const
{
    LoginDialogFields f;
    f.TcpChecked = TCPRadioButton->isChecked();
    f.BoxChecked = BOXRadioButton->isChecked();
    f.HostPort = QStringToWin(HostPortComboBox->currentText());
    f.HostPortItems = ItemsOf(HostPortComboBox);
    f.Dir = QStringToWin(DirComboBox->currentText());
    f.DirItems = ItemsOf(DirComboBox);
    f.User = QStringToWin(UserComboBox->currentText());
    f.UserItems = ItemsOf(UserComboBox);
    f.Password = QStringToWin(PassWordEdit->text());
    f.BoundIPChecked = BoundIPCheckBox->isChecked();
    f.BoundIP = QStringToWin(BoundIPEdit->text());
    return f;
}

void TRegDlg::ShowFields(const LoginDialogFields &f)
{
    SetItems(DirComboBox, f.DirItems, f.Dir);
    SetItems(UserComboBox, f.UserItems, f.User);
    PassWordEdit->setText(WinToQString(f.Password));
}

void TRegDlg::FocusField(DialogField Field)
{
    switch (Field) {
    case DialogField::HostPort:
        HostPortComboBox->setFocus();
        break;
    case DialogField::Directory:
        DirComboBox->setFocus();
        break;
    case DialogField::User:
        UserComboBox->setFocus();
        break;
    case DialogField::None:
        break;
    }
}

void TRegDlg::Button1Click()
{
    LoginDialogFields fields = CollectFields();
    m_last = RunLoginSequence(m_session, m_link, fields, m_hooks ? *m_hooks : m_noHooks,
                              QDate::currentDate(), [this] { hide(); });
    m_session.Dialogs().Show(m_last.Messages);
    ShowFields(fields);
    switch (m_last.Outcome) {
    case LoginOutcome::DialogAgain:
        show();
        raise();
        activateWindow();
        FocusField(m_last.Focus);
        break;
    case LoginOutcome::ProgramEnds:
        emit ProgramEndDecided();
        break;
    case LoginOutcome::LoggedIn:
    case LoginOutcome::EndedHidden:
        // Hidden, mostly for the rest of the run: its native window and the
        // pixels behind it go back to the system (the next show makes them
        // anew). Not at once: this may run within an event of that window
        // (Enter in the password field).
        QTimer::singleShot(0, this, [this] {
            if (isHidden())
                destroy();
        });
        break;
    }
}

void TRegDlg::CentreOn(const QRect &MainWindow)
{
    QPoint at(MainWindow.left() + MainWindow.width() / 2 - width() / 2,
              MainWindow.top() + MainWindow.height() / 2 - height() / 2);
    // Never partly off the screen the main window is on.
    const QScreen *screen = QGuiApplication::screenAt(MainWindow.center());
    if (!screen)
        screen = QGuiApplication::screenAt(MainWindow.topLeft());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect free = screen->availableGeometry();
        at.setX(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() + 1 - width())));
        at.setY(std::clamp(at.y(), free.top(), std::max(free.top(), free.bottom() + 1 - height())));
    }
    move(at);
}

void TRegDlg::showEvent(QShowEvent *event)
{
    emit Showing();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(w) && w->isVisible()) {
            CentreOn(w->frameGeometry());
            break;
        }
    }
    // Shown again (from the menu, after a login), the keyboard starts in the
    // password field as at the first login; the button that ran the last
    // login would keep it otherwise, and what the user types would go
    // nowhere. A refused login moves it to its field after this.
    if (PassWordEdit->isVisibleTo(this))
        PassWordEdit->setFocus();
    QWidget::showEvent(event);
}

bool TRegDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == DirComboBox) {
                UserComboBox->setFocus();
                return true;
            }
            if (watched == UserComboBox) {
                PassWordEdit->setFocus();
                return true;
            }
            if (watched == PassWordEdit) {
                Button1->setFocus();
                Button1Click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qdm
