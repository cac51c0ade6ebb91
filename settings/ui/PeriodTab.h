// The options window's tab "Отчетный период" (`TabSheet2`): the period
// controls (two date pickers, two month lists, the presets, "NY",
// "Сегодня"), the user list of the operator filter and the journal look.
//
// The period controls show `Session::OptionsPeriod` and hand every change
// to the period routines (settings/ReportPeriod.h), which move the
// session's period at once; `ShowPeriod` shows the session's values again.
#pragma once

#include "settings/ReportPeriod.h"

#include <QWidget>
#include <string>
#include <vector>

class QCheckBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace qdm {

class Session;

class PeriodTab : public QWidget {
    Q_OBJECT
public:
    explicit PeriodTab(Session &S, QWidget *parent = nullptr);

    // The period controls from `Session::OptionsPeriod`.
    void ShowPeriod();
    // "Сегодня": the period becomes Today.
    void TodayOptionsButtonClick(const QDate &Today);

    // The user list: emptied (login), filled from the server's answer.
    void ClearUserList();
    void SetUsers(const std::vector<std::string> &Names, const std::vector<bool> &Marked);
    void CheckListBoxUsersClickCheck();
    void CheckBox1Click();

    // The journal look: the login sets the buttons and applies the look.
    void ApplyJournalView(bool Traditional, bool Table);
    // The look's buttons as given, nothing applied or written.
    void ShowJournalView(bool Traditional, bool Table);
    void JournalTraditionalClick();
    void JournalTableClick();

signals:
    // A look was applied (Table: the table look, else the traditional one)
    // and the buttons written to "qdm.ini".
    void JournalViewChanged(bool Table);

private:
    QWidget *BuildPickers();
    QWidget *BuildMonthLists();
    QWidget *BuildPresets();
    QWidget *BuildUsers();
    QWidget *BuildJournalLook();
    QPushButton *PresetButton(const char *Name, const std::string &Caption, PeriodPreset Preset);
    void PickerChanged(int Mode);
    void ShowOperatorFilter();
    // The box of a date the pickers refused, if any.
    void ShowRefusal(const MaybeMessage &Refusal);

    Session &m_session;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QListWidget *m_months1 = nullptr;
    QListWidget *m_months2 = nullptr;
    QPushButton *m_ny = nullptr;
    QListWidget *m_users = nullptr;
    QCheckBox *m_allUsers = nullptr;
    QLabel *m_filterLabel = nullptr;
    QRadioButton *m_traditional = nullptr;
    QRadioButton *m_table = nullptr;
};

} // namespace qdm
