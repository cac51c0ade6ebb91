// The program's commands as named actions, one registry for the run.
//
// Every command of the tool bar and the menus is one `QAction` here, whose
// object name is the component name of its button or menu item
// (`NewButton`, `N16` ...). The part that owns a command connects its
// handler to the action's `triggered` once; the tool bar's buttons, the
// menu items and the key map only trigger the action, so a command runs
// the same way, once, whatever started it. Enabled, checked and the hint
// (the tool tip) live on the action; the buttons and items follow it
// (`FollowAction`). A disabled action does not run.
//
// A menu item that runs another item's command (`N4` "Операции" runs the
// journal button `SpeedButton1`) triggers that command's action.
#pragma once

#include <QObject>
#include <array>
#include <string>

class QAbstractButton;
class QAction;

namespace qdm {

enum class Command {
    // The main tool bar, left to right, and the close button.
    SpeedButton1,
    TraceButton,
    SpeedButton2,
    SpeedButton3,
    LeafButton,
    NewButton,
    ReplaceButton,
    InverseButton,
    DeleteButton,
    SpeedButton7,
    SpeedButton8,
    SpeedButton9,
    SpeedButton11,
    SpeedButton10,
    Notepad,
    WordButton,
    ExcelButton,
    ExplorerButton,
    FontButton,
    ReloadButton,
    PinButton,
    CollectGroupOperationCheckBox,
    ForceOneOperationCheckBox,
    CloseButton,
    // The main menu's items.
    Registration,
    N11,
    N4,
    N5,
    N6,
    N7,
    N16,
    N9,
    N8,
    N13,
    N14,
    N18,
    Help1,
    A1,
    NoName,
    ReportRange,
    // The world clock's item: the home city's time, its ten cities below.
    TimeMenue,
};
inline constexpr int CommandCount = static_cast<int>(Command::TimeMenue) + 1;
inline constexpr int TimeMenueItems = 10;

class CommandActions : public QObject {
    Q_OBJECT
public:
    explicit CommandActions(QObject *parent = nullptr);
    ~CommandActions() override;

    QAction *Action(Command C) const { return m_actions[static_cast<std::size_t>(C)]; }
    QAction *operator[](Command C) const { return Action(C); }
    // One of the world clock's ten cities (0..9): a caption only.
    QAction *TimeMenueItem(int Index) const;
    // Runs the command as its button or item would; nothing while it is
    // disabled.
    void Trigger(Command C) const;
    // The command's hint (Windows-1251), which its button shows as its tool
    // tip; '' when it has none.
    std::string Hint(Command C) const { return m_hints[static_cast<std::size_t>(C)]; }
    void SetHint(Command C, const std::string &Hint);

    // The component name of a command ("NewButton").
    static const char *NameOf(Command C);

    // What Delete acts on: the account the form list's line chose
    // (`SelectedAccount`, or the text that says why there is none) and the
    // operation key the user chose last (`SelectedStamp`, the journal's row
    // or a soft command's "KEY="). `UpdateDeleteHint` shows them.
    const std::string &SelectedAccount() const { return m_selectedAccount; }
    const std::string &SelectedStamp() const { return m_selectedStamp; }
    void ChooseAccount(const std::string &Account) { m_selectedAccount = Account; }
    void ChooseStamp(const std::string &Stamp) { m_selectedStamp = Stamp; }

private:
    std::array<QAction *, CommandCount> m_actions{};
    std::array<QAction *, TimeMenueItems> m_timeItems{};
    // An action without a tool tip reports its text as one: the hints are
    // kept here.
    std::array<std::string, CommandCount> m_hints{};
    std::string m_selectedAccount;
    std::string m_selectedStamp;
};

// `UpdateDeleteHint`: the hint of `DeleteButton` is the account and the
// operation key the user chose last (`SelectedAccount` CR LF
// `SelectedStamp`).
void UpdateDeleteHint(CommandActions &Actions);

// Button runs Action when clicked and follows its text, its enabled and
// checked state, its checkability and its hint (the tool tip). Its picture
// stays its own.
void FollowAction(QAbstractButton *Button, QAction *Action);

} // namespace qdm
