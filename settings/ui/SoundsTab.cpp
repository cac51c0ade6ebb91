/*
 * Builds the sounds tab: two edits, for the success and the error sound, each with a ">" button.
 * Typing in an edit passes the text to `ChooseSuccessSound` or `ChooseErrorSound` with the
 * session. A button asks the shared chooser for a file and puts it into its edit, whose change
 * signal stores it before the file is played. `ShowValues` copies the session's two file names
 * back with signals blocked.
 */
#include "settings/ui/SoundsTab.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "settings/SoundSettings.h"
#include "settings/ui/OptionsChoosers.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace qdm {

namespace {

// A bold ">" push button carrying the given object name.
QPushButton *ChooseButton(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(QStringLiteral(">"), parent);
    b->setObjectName(QString::fromLatin1(name));
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    return b;
}

} // namespace

// The chooser is held as a reference to the form's pointer, so a later `SetChoosers` on the form
// changes the chooser this tab uses without telling it.
SoundsTab::SoundsTab(Session &S, OptionsChoosers *&Choosers, QWidget *parent)
    : QWidget(parent), m_session(S), m_choosers(Choosers)
{
    setObjectName(QStringLiteral("TabSheet6"));
    auto *grid = new QGridLayout;
    auto *label4 = new QLabel(WinToQString("Новая операция зарегистрирована успешно"_w), this);
    label4->setObjectName(QStringLiteral("Label4"));
    m_success = new QLineEdit(this);
    m_success->setObjectName(QStringLiteral("OperRegSuccessEdit"));
    QPushButton *b11 = ChooseButton(this, "Button11");
    auto *label5 = new QLabel(WinToQString("Ошибка"_w), this);
    label5->setObjectName(QStringLiteral("Label5"));
    m_error = new QLineEdit(this);
    m_error->setObjectName(QStringLiteral("GeneralErrorSoundEdit"));
    QPushButton *b12 = ChooseButton(this, "Button12");
    // Each label spans both columns above its row of edit and button.
    grid->addWidget(label4, 0, 0, 1, 2);
    grid->addWidget(m_success, 1, 0);
    grid->addWidget(b11, 1, 1);
    grid->addWidget(label5, 2, 0, 1, 2);
    grid->addWidget(m_error, 3, 0);
    grid->addWidget(b12, 3, 1);
    auto *l = new QVBoxLayout(this);
    l->addLayout(grid);
    l->addStretch(1);
    connect(m_success, &QLineEdit::textChanged, this,
            [this](const QString &t) { ChooseSuccessSound(m_session, QStringToWin(t)); });
    connect(m_error, &QLineEdit::textChanged, this,
            [this](const QString &t) { ChooseErrorSound(m_session, QStringToWin(t)); });
    connect(b11, &QPushButton::clicked, this, [this] { Button11Click(); });
    connect(b12, &QPushButton::clicked, this, [this] { Button12Click(); });
    ShowValues();
}

void SoundsTab::ShowValues()
{
    // The blockers keep `setText` from sending the values straight back through the choose
    // functions.
    const QSignalBlocker q1(m_success), q2(m_error);
    m_success->setText(WinToQString(m_session.Sounds.OperRegSuccessEdit));
    m_error->setText(WinToQString(m_session.Sounds.GeneralErrorSoundEdit));
}

// The edit's text, which its change hands to the session, then the sound.
void SoundsTab::ChooseInto(QLineEdit *Edit)
{
    // An empty optional, meaning the chooser was cancelled, leaves the edit and the session
    // unchanged and plays nothing.
    const std::optional<std::string> file = m_choosers->ChooseSoundFile(window());
    if (!file)
        return;
    // Not blocked on purpose: the edit's `textChanged` stores the file in the session before it is
    // played.
    Edit->setText(WinToQString(*file));
    m_session.PlaySoundFile(*file);
}

void SoundsTab::Button11Click()
{
    ChooseInto(m_success);
}

void SoundsTab::Button12Click()
{
    ChooseInto(m_error);
}

} // namespace qdm
