/*
 * The options window. The constructor builds seven tabs in the order of the `Page` enum and wires
 * "Close". Every show reloads the default font and refreshes each tab from the session. "Close"
 * saves the user's settings and then signals, hides, rebuilds the header and redraws the period
 * marks, in that order. The remaining public methods forward to the period tab. `m_choosers` is
 * shared by reference with the sounds tab, so the font and sound choosers always come from one
 * pointer.
 */
#include "settings/ui/TOptionsForm.h"

#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "settings/FormFonts.h"
#include "settings/OptionsHeader.h"
#include "settings/RegimesFile.h"
#include "settings/ReportPeriod.h"
#include "settings/SettingsKeys.h"
#include "settings/SoundSettings.h"
#include "settings/UserSettingsFile.h"
#include "settings/WorldClockTicker.h"
#include "settings/ui/ArgumentsTab.h"
#include "settings/ui/ClockTab.h"
#include "settings/ui/PeriodTab.h"
#include "settings/ui/RegimesTab.h"
#include "settings/ui/SoundsTab.h"
#include "widgets/ScreenFonts.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qdm {

TOptionsForm::TOptionsForm(Session &S, QWidget *parent, WorldClockTicker *Clock)
    : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), m_session(S)
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Options"));
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_regimes = new RegimesTab(S, m_pages);
    m_period = new PeriodTab(S, m_pages);
    m_arguments = new ArgumentsTab(S, m_pages);
    // Either the given clock, not owned, or one of its own, parented to this window and destroyed
    // with it.
    WorldClockTicker *clock = Clock ? Clock : new WorldClockTicker(this);
    m_clock = new ClockTab(*clock, m_pages);
    // Passes the member pointer itself by reference, so `SetChoosers` also reaches the sounds tab.
    m_sounds = new SoundsTab(S, m_choosers, m_pages);
    // The `addTab` order must match the `Page` enum, since indexes such as `Colour` (4) are used
    // with `setTabEnabled` and `ShowOptions`.
    m_pages->addTab(m_regimes, WinToQString("Режимы"_w));
    m_pages->addTab(m_period, WinToQString("Отчетный период"_w));
    m_pages->addTab(m_arguments, WinToQString("Аргументы"_w));
    m_pages->addTab(BuildFontTab(), WinToQString("Шрифт"_w));
    m_pages->addTab(BuildColourTab(), WinToQString("Цвет"_w));
    m_pages->addTab(m_clock, WinToQString("Часы"_w));
    m_pages->addTab(m_sounds, WinToQString("Звуки"_w));
    m_pages->setTabEnabled(Colour, false);
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("Button1"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(m_pages, 1);
    l->addWidget(m_close);
    resize(606, 494);

    connect(m_close, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(m_period, &PeriodTab::JournalViewChanged, this, &TOptionsForm::JournalViewChanged);
    // With a borrowed clock, its captions are not passed on by this window.
    if (!Clock) {
        connect(clock, &WorldClockTicker::ClockCaptionChanged, this,
                &TOptionsForm::ClockCaptionChanged);
        connect(clock, &WorldClockTicker::ClockItemCaptionChanged, this,
                &TOptionsForm::ClockItemCaptionChanged);
    }
}

TOptionsForm::~TOptionsForm() = default;

QWidget *TOptionsForm::BuildFontTab()
{
    auto *tab = new QWidget(m_pages);
    tab->setObjectName(QStringLiteral("TabSheet4"));
    auto *group = new QGroupBox(WinToQString("Шрифт форм по-умолчанию"_w), tab);
    group->setObjectName(QStringLiteral("GroupBox1"));
    m_fontLabel = new QLabel(group);
    m_fontLabel->setObjectName(QStringLiteral("DeafultFormFontLabel"));
    auto *change = new QPushButton(WinToQString("Изменить"_w), group);
    change->setObjectName(QStringLiteral("Button10"));
    auto *g = new QVBoxLayout(group);
    g->addWidget(m_fontLabel);
    g->addWidget(change, 0, Qt::AlignLeft);
    auto *l = new QVBoxLayout(tab);
    l->addWidget(group);
    l->addStretch(1);
    connect(change, &QPushButton::clicked, this, [this] { Button10Click(); });
    return tab;
}

// A tab without behaviour: the frame "Объект" with an empty list.
QWidget *TOptionsForm::BuildColourTab()
{
    auto *tab = new QWidget(m_pages);
    tab->setObjectName(QStringLiteral("TabSheet5"));
    auto *group = new QGroupBox(WinToQString("Объект"_w), tab);
    auto *g = new QVBoxLayout(group);
    g->addWidget(new QListWidget(group));
    auto *l = new QVBoxLayout(tab);
    l->addWidget(group);
    return tab;
}

void TOptionsForm::SetChoosers(OptionsChoosers *Choosers)
{
    // nullptr falls back to the window's own standard choosers.
    m_choosers = Choosers ? Choosers : &m_standardChoosers;
}

void TOptionsForm::ShowOptions(int Page)
{
    // An out-of-range Page, such as the default -1, keeps the current tab.
    if (Page >= 0 && Page < m_pages->count())
        m_pages->setCurrentIndex(Page);
    // Only a hidden window is resized and centred; one already visible stays where the user put
    // it.
    if (!isVisible()) {
        // Centred on the screen, large enough for its texts.
        resize(size().expandedTo(minimumSizeHint()));
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
}

void TOptionsForm::showEvent(QShowEvent *e)
{
    // Runs on every show, including the one after "Close" hid the window, so the tabs always show
    // the session's current values.
    QWidget::showEvent(e);
    FormShow();
}

void TOptionsForm::FormShow()
{
    // `LoadDefaultFont` fills a screen width that this method does not use.
    int screenWidth = 0;
    LoadDefaultFont(m_session, m_session.FormFont, screenWidth);
    ShowDefaultFont();
    ShowSessionValues();
    m_arguments->FormShow();
}

void TOptionsForm::ShowDefaultFont()
{
    const FontInfo &f = m_session.FormFont;
    m_fontLabel->setFont(ToQFont(f, font()));
    // The label is drawn in the font itself, with text such as the font's name, a space and its
    // size.
    m_fontLabel->setText(WinToQString(f.Name + " " + std::to_string(f.Size)));
}

void TOptionsForm::ShowSessionValues()
{
    m_regimes->ShowValues();
    m_period->ShowPeriod();
    m_sounds->ShowValues();
}

// Steps 2 to 4 of "Close": the regimes, the arguments and the sounds into
// the user's file. False when one of them could not be written.
bool TOptionsForm::SaveUserSettings()
{
    const std::string path = UserIniPath(m_session);
    // Each save sits before `&& ok`, so every save runs even after an earlier one failed.
    bool ok = SaveRegimes(m_session, path);
    ok = m_arguments->SaveArgs() && ok;
    ok = SaveSounds(m_session, path) && ok;
    // Without a registered user the settings stay for the run only. Returning true keeps
    // `Button1Click` from adding a second warning.
    if (path.empty()) {
        m_session.Dialogs().ShowWarning(
            "Настройки действуют до конца работы программы, но не сохранены: пользователь не "
            "зарегистрирован."_w);
        return true;
    }
    return ok;
}

void TOptionsForm::Button1Click()
{
    // The main window's position is saved first, before the user's file is written.
    emit Closing();
    if (!SaveUserSettings())
        m_session.Dialogs().ShowWarning("Не все настройки удалось сохранить в файле "_w +
                                        Utf8ToWin(UserIniPath(m_session)));
    // Sent whether or not saving succeeded.
    emit UserSettingsSaved();
    hide();
    // The header is rebuilt before `OptionsChanged`, so pages refreshing on that signal see the
    // new header.
    RebuildOptionsHeader(m_session);
    emit OptionsChanged();
    ShowPeriodBars(m_session, m_session.PeriodFromMonth, m_session.PeriodToMonth,
                   m_session.ReportYear);
}

void TOptionsForm::TodayOptionsButtonClick(const QDate &Today)
{
    m_period->TodayOptionsButtonClick(Today);
}

void TOptionsForm::Button10Click()
{
    // The label's current font is the starting choice; a cancelled dialog changes nothing.
    const std::optional<QFont> chosen = m_choosers->ChooseFont(this, m_fontLabel->font());
    if (!chosen)
        return;
    // The session and the label take the font before it is saved, so a failed write still leaves
    // the font in use for the run.
    UseFormFont(m_session, FontInfoOf(*chosen));
    ShowDefaultFont();
    if (!SaveFormFont(keys::DefaultFontSection, m_session.FormFont, m_session.CurrentScreenWidth))
        m_session.Dialogs().ShowWarning("Шрифт не удалось сохранить в файле "_w +
                                        Utf8ToWin(QdmIniPath()));
}

// These forwarders let the login reach the period tab's user list and journal look through the
// window.
void TOptionsForm::ClearUserList()
{
    m_period->ClearUserList();
}

void TOptionsForm::SetUsers(const std::vector<std::string> &Names, const std::vector<bool> &Marked)
{
    m_period->SetUsers(Names, Marked);
}

void TOptionsForm::ApplyJournalView(bool Traditional, bool Table)
{
    m_period->ApplyJournalView(Traditional, Table);
}

void TOptionsForm::ShowJournalView(bool Traditional, bool Table)
{
    m_period->ShowJournalView(Traditional, Table);
}

} // namespace qdm
