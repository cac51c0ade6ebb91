/*
 * Shows and edits the session's period, operator filter and journal view. Every control change
 * calls a session-level function (`ChoosePreset`, `SyncPeriodFromPickers`, the month clicks, the
 * operator filters). `ShowPeriod` or `ShowOperatorFilter` then redraws the controls from `Session`
 * state, and any message the function returns is shown through the session's dialogs. Redraws run
 * under `QSignalBlocker`, so setting a control never re-enters its own handler.
 */
#include "settings/ui/PeriodTab.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "settings/JournalLook.h"
#include "settings/OperatorFilter.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>

namespace qdm {

namespace {

// Sets the object name and returns the widget, so creating and naming fit in one expression.
template <class T> T *Named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Splits a 0xRRGGBB integer into channels; for example, 0x336699 gives red 0x33, green 0x66 and
// blue 0x99.
QColor RgbColor(int rgb)
{
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

constexpr const char *kMonths[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                   "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};

// Builds a list of the first `months` month names, each with an unchecked check box, on a
// background of the given colour. The second year's list is built with 11, January to November.
QListWidget *MonthList(QWidget *parent, const char *name, int months, int rgb)
{
    auto *list = Named(new QListWidget(parent), name);
    for (int m = 0; m < months; ++m) {
        auto *item = new QListWidgetItem(QString::fromUtf8(kMonths[m]), list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    QPalette p = list->palette();
    p.setColor(QPalette::Base, RgbColor(rgb));
    list->setPalette(p);
    list->setAutoFillBackground(true);
    return list;
}

template <std::size_t N> void ShowChecks(QListWidget *list, const std::array<bool, N> &checks)
{
    const QSignalBlocker quiet(list);
    // The loop is bounded by both the list's rows and N, so an array longer than the list is cut.
    for (int i = 0; i < list->count() && i < static_cast<int>(N); ++i)
        list->item(i)->setCheckState(checks[static_cast<std::size_t>(i)] ? Qt::Checked
                                                                         : Qt::Unchecked);
}

void ShowPicker(QDateEdit *edit, const PeriodPicker &p)
{
    const QSignalBlocker quiet(edit);
    // An invalid limit opens the range to 1900-01-01 or 9999-12-31. An invalid date leaves the
    // edit's current date shown.
    edit->setDateRange(p.MinDate.isValid() ? p.MinDate : QDate(1900, 1, 1),
                       p.MaxDate.isValid() ? p.MaxDate : QDate(9999, 12, 31));
    if (p.Date.isValid())
        edit->setDate(p.Date);
}

} // namespace

PeriodTab::PeriodTab(Session &S, QWidget *parent) : QWidget(parent), m_session(S)
{
    setObjectName(QStringLiteral("TabSheet2"));
    auto *left = new QVBoxLayout;
    left->addWidget(BuildPickers());
    left->addWidget(BuildMonthLists(), 1);
    left->addWidget(BuildPresets());
    auto *right = new QVBoxLayout;
    right->addWidget(BuildUsers(), 1);
    right->addWidget(BuildJournalLook());
    auto *page = new QHBoxLayout(this);
    page->addLayout(left, 3);
    page->addLayout(right, 2);
    // Until the login sets the period the pickers show today.
    for (QDateEdit *e : {m_from, m_to}) {
        // Today is set under a blocker, so `PickerChanged` does not write it into the session.
        // `ShowPeriod` then replaces it with any valid session date.
        const QSignalBlocker quiet(e);
        e->setDate(QDate::currentDate());
    }
    ShowPeriod();
}

QWidget *PeriodTab::BuildPickers()
{
    auto *box = new QWidget(this);
    auto *l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    m_from = Named(new QDateEdit(box), "DateTimePickerFrom");
    m_to = Named(new QDateEdit(box), "DateTimePickerTo");
    for (QDateEdit *e : {m_from, m_to}) {
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        e->setCalendarPopup(true);
        l->addWidget(e);
    }
    // The number is the mode passed to `SyncPeriodFromPickers`: 1 for the from picker, 2 for the
    // to picker.
    connect(m_from, &QDateEdit::dateChanged, this, [this] { PickerChanged(1); });
    connect(m_to, &QDateEdit::dateChanged, this, [this] { PickerChanged(2); });
    return box;
}

QWidget *PeriodTab::BuildMonthLists()
{
    auto *box = new QWidget(this);
    auto *l = new QHBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    m_months1 = MonthList(box, "CheckListBox1", 12, FirstYearColor);
    m_months2 = MonthList(box, "CheckListBox2", 11, SecondYearColor);
    l->addWidget(m_months1);
    l->addWidget(m_months2);
    // A click on a check box makes that one month the period.
    connect(m_months1, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // `itemChanged` fires when a check box flips. The item becomes current, the session then
        // decides the period, and `ShowPeriod` redraws both lists from it.
        m_months1->setCurrentItem(item);
        ShowRefusal(CheckListBox1ClickCheck(m_session, m_months1->row(item)));
        ShowPeriod();
    });
    connect(m_months2, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        m_months2->setCurrentItem(item);
        ShowRefusal(CheckListBox2ClickCheck(m_session, m_months2->row(item)));
        ShowPeriod();
    });
    return box;
}

QPushButton *PeriodTab::PresetButton(const char *Name, const std::string &Caption,
                                     PeriodPreset Preset)
{
    auto *b = Named(new QPushButton(WinToQString(Caption), this), Name);
    // Preset is captured by value, so each button keeps its own preset.
    connect(b, &QPushButton::clicked, this, [this, Preset] {
        ShowRefusal(ChoosePreset(m_session, Preset));
        ShowPeriod();
    });
    return b;
}

// The presets in their groups: the year; the halves; the quarters; nine
// months; then the second year and today.
QWidget *PeriodTab::BuildPresets()
{
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    // "I" and "II" each appear twice: row 0 holds the halves and row 1 the quarters.
    grid->addWidget(PresetButton("Button2", "Год"_w, PeriodPreset::Year), 0, 0);
    grid->addWidget(PresetButton("Button3", "I", PeriodPreset::FirstHalf), 0, 1);
    grid->addWidget(PresetButton("Button4", "II", PeriodPreset::SecondHalf), 0, 2);
    grid->addWidget(PresetButton("Button9", "9", PeriodPreset::NineMonths), 0, 3);
    grid->addWidget(PresetButton("Button5", "I", PeriodPreset::Quarter1), 1, 0);
    grid->addWidget(PresetButton("Button6", "II", PeriodPreset::Quarter2), 1, 1);
    grid->addWidget(PresetButton("Button7", "III", PeriodPreset::Quarter3), 1, 2);
    grid->addWidget(PresetButton("Button8", "IV", PeriodPreset::Quarter4), 1, 3);
    m_ny = Named(new QPushButton(QStringLiteral("NY"), box), "NYButton");
    connect(m_ny, &QPushButton::clicked, this, [this] {
        ShowRefusal(NYButtonClick(m_session));
        ShowPeriod();
    });
    auto *today = Named(new QPushButton(WinToQString("Сегодня"_w), box), "TodayOptionsButton");
    connect(today, &QPushButton::clicked, this,
            [this] { TodayOptionsButtonClick(QDate::currentDate()); });
    grid->addWidget(m_ny, 2, 0);
    // The today button spans three columns beside NY.
    grid->addWidget(today, 2, 1, 1, 3);
    return box;
}

QWidget *PeriodTab::BuildUsers()
{
    auto *box = new QWidget(this);
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(WinToQString("Операторы"_w), box));
    m_users = Named(new QListWidget(box), "CheckListBoxUsers");
    l->addWidget(m_users, 1);
    m_allUsers = Named(new QCheckBox(WinToQString("Операции всех"_w), box), "CheckBox1");
    l->addWidget(m_allUsers);
    m_filterLabel = Named(new QLabel(QStringLiteral("USER="), box), "Label3");
    m_filterLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_filterLabel->setWordWrap(true);
    l->addWidget(m_filterLabel);
    // `itemChanged` reacts to check-box flips. `clicked` on the all-users box fires only on user
    // clicks, not on `setChecked`.
    connect(m_users, &QListWidget::itemChanged, this, [this] { CheckListBoxUsersClickCheck(); });
    connect(m_allUsers, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    return box;
}

QWidget *PeriodTab::BuildJournalLook()
{
    auto *group = Named(new QGroupBox(WinToQString("Вид журнала"_w), this), "RadioGroup1");
    auto *l = new QVBoxLayout(group);
    m_traditional =
        Named(new QRadioButton(WinToQString("Традиционный"_w), group), "JournalTraditional");
    m_table = Named(new QRadioButton(WinToQString("Таблица"_w), group), "JournalTable");
    l->addWidget(m_traditional);
    l->addWidget(m_table);
    connect(m_traditional, &QRadioButton::clicked, this, [this] { JournalTraditionalClick(); });
    connect(m_table, &QRadioButton::clicked, this, [this] { JournalTableClick(); });
    return group;
}

void PeriodTab::ShowPeriod()
{
    const PeriodControls &p = m_session.OptionsPeriod;
    ShowPicker(m_from, p.DateTimePickerFrom);
    ShowPicker(m_to, p.DateTimePickerTo);
    ShowChecks(m_months1, p.CheckListBox1);
    ShowChecks(m_months2, p.CheckListBox2);
    // The second year's months and the NY button can be used only while the session allows a
    // second year.
    m_months2->setEnabled(p.SecondYearEnabled);
    m_ny->setEnabled(p.SecondYearEnabled);
}

// A picker changed: both pickers' dates as they stand, then the period
// from them.
void PeriodTab::PickerChanged(int Mode)
{
    PeriodControls &p = m_session.OptionsPeriod;
    p.DateTimePickerFrom.Date = m_from->date();
    p.DateTimePickerTo.Date = m_to->date();
    const MaybeMessage refusal = SyncPeriodFromPickers(m_session, Mode);
    // The controls are redrawn before the refusal is shown, so the message appears over the
    // corrected values.
    ShowPeriod();
    ShowRefusal(refusal);
}

void PeriodTab::ShowRefusal(const MaybeMessage &Refusal)
{
    if (Refusal)
        m_session.Dialogs().Show(*Refusal);
}

void PeriodTab::TodayOptionsButtonClick(const QDate &Today)
{
    const MaybeMessage refusal = qdm::TodayOptionsButtonClick(m_session, Today);
    ShowPeriod();
    ShowRefusal(refusal);
}

void PeriodTab::ClearUserList()
{
    // Blocked so that clearing does not fire `itemChanged` into the filter handler.
    const QSignalBlocker quiet(m_users);
    m_users->clear();
}

void PeriodTab::SetUsers(const std::vector<std::string> &Names, const std::vector<bool> &Marked)
{
    std::vector<std::pair<QString, bool>> users;
    // Missing marks count as unchecked.
    for (std::size_t i = 0; i < Names.size(); ++i)
        users.emplace_back(WinToQString(Names[i]), i < Marked.size() && Marked[i]);
    // The stable, case-insensitive sort keeps names that compare equal in their given order.
    std::stable_sort(users.begin(), users.end(), [](const auto &a, const auto &b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    const QSignalBlocker quiet(m_users);
    m_users->clear();
    for (const auto &[name, marked] : users) {
        auto *item = new QListWidgetItem(name, m_users);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
    }
    const QSignalBlocker quietAll(m_allUsers);
    // The all-users box mirrors a filter of exactly "ALL". The label is updated only when a filter
    // is set, so an empty filter leaves the old text.
    m_allUsers->setChecked(m_session.OperatorFilter == "ALL");
    if (!m_session.OperatorFilter.empty())
        ShowOperatorFilter();
}

namespace {

// Appends, in list order, each user's Windows-1251 name and whether it is checked, so the two
// vectors stay parallel.
void ReadUsers(const QListWidget *list, std::vector<std::string> &names, std::vector<bool> &checked)
{
    for (int i = 0; i < list->count(); ++i) {
        names.push_back(QStringToWin(list->item(i)->text()));
        checked.push_back(list->item(i)->checkState() == Qt::Checked);
    }
}

void ShowUserChecks(QListWidget *list, const std::vector<bool> &checked)
{
    // `checked` is indexed by list row. Both callers fill it from the same list just before, so
    // the sizes match.
    const QSignalBlocker quiet(list);
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(checked[static_cast<std::size_t>(i)] ? Qt::Checked
                                                                          : Qt::Unchecked);
}

} // namespace

void PeriodTab::CheckListBoxUsersClickCheck()
{
    // Any single-user change unchecks "all" first. `setChecked` does not emit `clicked`, so
    // `CheckBox1Click` does not run.
    m_allUsers->setChecked(false);
    std::vector<std::string> names;
    std::vector<bool> checked;
    ReadUsers(m_users, names, checked);
    // The filter is built from the names and checks, then `checked` is written back to the list as
    // it stands after that call.
    ChooseOperatorFilter(m_session, CheckedUsersFilter(names, checked, m_session.UserName));
    ShowUserChecks(m_users, checked);
    ShowOperatorFilter();
}

void PeriodTab::CheckBox1Click()
{
    std::vector<std::string> names;
    std::vector<bool> checked;
    ReadUsers(m_users, names, checked);
    // Same flow as a user click, except that the filter also depends on the all-users box.
    ChooseOperatorFilter(
        m_session, AllUsersFilter(names, checked, m_session.UserName, m_allUsers->isChecked()));
    ShowUserChecks(m_users, checked);
    ShowOperatorFilter();
}

void PeriodTab::ShowOperatorFilter()
{
    m_filterLabel->setText(WinToQString(m_session.OperatorFilter));
}

void PeriodTab::ShowJournalView(bool Traditional, bool Table)
{
    m_traditional->setChecked(Traditional);
    m_table->setChecked(Table);
}

// Sets the radios, then runs the matching click handler, so the choice is saved and
// `JournalViewChanged` is emitted as if clicked. Table wins when both are true.
void PeriodTab::ApplyJournalView(bool Traditional, bool Table)
{
    ShowJournalView(Traditional, Table);
    if (Table)
        JournalTableClick();
    else
        JournalTraditionalClick();
}

void PeriodTab::JournalTraditionalClick()
{
    // Both radio states are saved. The signal carries false for traditional and true for table.
    SaveJournalView(m_traditional->isChecked(), m_table->isChecked());
    emit JournalViewChanged(false);
}

void PeriodTab::JournalTableClick()
{
    SaveJournalView(m_traditional->isChecked(), m_table->isChecked());
    emit JournalViewChanged(true);
}

} // namespace qdm
