// The options window: the user's settings in seven tabs and the button
// "Close". Once made it lives for the rest of the run; it is modeless and
// stays on top of the main window. The program makes it when the user first
// asks for it (mainwindow/ui/OptionsWindowOnDemand.h).
//
// Its controls show the session's option values (`CurrentHeaderRegimes`,
// `Regimes`, the period, `OperatorFilter`, `Sounds`, `FormFont`) and change
// them at once, so whatever reads them sees what the window shows. "Close"
// (`Button1Click`) then writes them to the per-user file, rebuilds the
// options header (`RebuildOptionsHeader`), announces
// `OptionsChanged` (pages are refreshed on it) and redraws the
// period marks. Closing by the title bar only hides the window.
//
// What the window asks of the main window goes out as signals: `Closing`
// (save the main window's position), `UserSettingsSaved` (give the active
// page its form font), the journal look, and the captions of the world
// clock when the window runs a clock of its own.
#pragma once

#include "settings/ui/OptionsChoosers.h"

#include <QDate>
#include <QWidget>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTabWidget;

namespace qdm {

class ArgumentsTab;
class ClockTab;
class PeriodTab;
class RegimesTab;
class Session;
class SoundsTab;
class WorldClockTicker;

class TOptionsForm : public QWidget {
    Q_OBJECT
public:
    // Clock: the world clock that the tab "Часы" shows and edits, not owned;
    // nullptr: the window makes and runs one of its own and passes its
    // captions on as its own signals.
    explicit TOptionsForm(Session &S, QWidget *parent = nullptr, WorldClockTicker *Clock = nullptr);
    ~TOptionsForm() override;

    // The tab indexes, in order.
    enum Page { Regimes, Period, Arguments, Font, Colour, Clock, Sounds };

    QTabWidget *PageControl1() const { return m_pages; }
    QPushButton *Button1() const { return m_close; }
    RegimesTab &RegimesPage() const { return *m_regimes; }
    PeriodTab &PeriodPage() const { return *m_period; }
    ArgumentsTab &ArgumentsPage() const { return *m_arguments; }
    ClockTab &ClockPage() const { return *m_clock; }
    SoundsTab &SoundsPage() const { return *m_sounds; }
    QLabel *DeafultFormFontLabel() const { return m_fontLabel; }

    // The choosers of the font and of sound files; nullptr restores the
    // standard dialogs. Not owned.
    void SetChoosers(OptionsChoosers *Choosers);

    // Shows the window, on tab Page when it is not -1, and brings it up.
    void ShowOptions(int Page = -1);
    // Each time the window is shown: the default form font, the lists'
    // colours, the form list of the arguments with the selected form's rows.
    void FormShow();
    // "Close": see the header.
    void Button1Click();
    // "Сегодня" on the period tab (also run by the main menu's "Сегодня").
    void TodayOptionsButtonClick(const QDate &Today = QDate::currentDate());
    // "Изменить": the default form font.
    void Button10Click();

    // The login's steps: the session's values shown again after the user's
    // file was read, and the user list emptied and filled.
    void ShowSessionValues();
    void ClearUserList();
    void SetUsers(const std::vector<std::string> &Names, const std::vector<bool> &Marked);
    void ApplyJournalView(bool Traditional, bool Table);
    // The look's buttons as given, nothing applied or written.
    void ShowJournalView(bool Traditional, bool Table);

signals:
    // "Close" was pressed: the main window saves its position (the first of
    // the steps of "Close").
    void Closing();
    // "Close" has written the user's settings (regimes, arguments, sounds):
    // the main window gives its active page the form font of that page's
    // form, before the window hides.
    void UserSettingsSaved();
    // A journal look was applied (Table: the table look).
    void JournalViewChanged(bool Table);
    // "Close" wrote `CurrentHeaderRegimes`, `Regimes` or the period and
    // rebuilt the header; pages may need a refresh.
    void OptionsChanged();
    // The world clock's captions for the menu item `TimeMenue` and its
    // sub-items.
    void ClockCaptionChanged(const std::string &Caption);
    void ClockItemCaptionChanged(int Index, const std::string &Caption);

protected:
    void showEvent(QShowEvent *e) override;

private:
    QWidget *BuildFontTab();
    QWidget *BuildColourTab();
    void ShowDefaultFont();
    bool SaveUserSettings();

    Session &m_session;
    OptionsChoosers m_standardChoosers;
    OptionsChoosers *m_choosers = &m_standardChoosers;
    QTabWidget *m_pages = nullptr;
    QPushButton *m_close = nullptr;
    RegimesTab *m_regimes = nullptr;
    PeriodTab *m_period = nullptr;
    ArgumentsTab *m_arguments = nullptr;
    ClockTab *m_clock = nullptr;
    SoundsTab *m_sounds = nullptr;
    QLabel *m_fontLabel = nullptr;
};

} // namespace qdm
