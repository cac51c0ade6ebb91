/*
 * Builds one QAction per command from a fixed table, naming each after its component and giving it
 * its text, hint, switch state and short cut, indexed by the command's number. A second pass makes
 * each entry that runs another command fire that command's action. Hints are kept beside the
 * actions, and FollowAction ties a button to its action both ways.
 */
#include "widgets/CommandActions.h"

#include "core/Win1251.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qdm {

namespace {

// A command's text (the button's letters or the item's caption), its hint,
// whether it is a switch, its short cut, and the command it runs instead of
// one of its own.
struct CommandSpec {
    // Defaults are not a switch, no short cut and no other command to run; the table's short rows
    // rely on them.
    CommandSpec(Command Id, const char *Name, std::string Text, std::string Hint,
                bool Checkable = false, QKeyCombination Shortcut = {},
                std::optional<Command> Runs = {})
        : Id(Id), Name(Name), Text(std::move(Text)), Hint(std::move(Hint)), Checkable(Checkable),
          Shortcut(Shortcut), Runs(Runs)
    {
    }
    Command Id;
    const char *Name;
    std::string Text;
    std::string Hint;
    bool Checkable;
    QKeyCombination Shortcut;
    // The command this item runs in place of its own.
    std::optional<Command> Runs;
};

// The texts are kept as std::string and turned into QString by WinToQString. Each Command needs a
// row here: without one, its slot in m_actions stays nullptr.
std::vector<CommandSpec> CommandTable()
{
    using C = Command;
    return {
        {C::SpeedButton1, "SpeedButton1", "Ж"_w, "Журнал операций"_w},
        {C::TraceButton, "TraceButton", "Ш"_w, "Открыть шаблон"_w, true},
        {C::SpeedButton2, "SpeedButton2", "Об"_w, "Обороты счетов (__SYS001.RPT)"_w},
        {C::SpeedButton3, "SpeedButton3", "Пч"_w, "Печать"_w},
        {C::LeafButton, "LeafButton", "F6", "Проводки операции (F6)"_w},
        {C::NewButton, "NewButton", "N", "Новое (F7)"_w},
        {C::ReplaceButton, "ReplaceButton", "R", "Заменить (Shift F7)"_w},
        {C::InverseButton, "InverseButton", "I", "Инвертировать помеченные операции"_w},
        {C::DeleteButton, "DeleteButton", "D", "Удалить (F8)"_w},
        {C::SpeedButton7, "SpeedButton7", "F9", "Поиск (F9)"_w},
        {C::SpeedButton8, "SpeedButton8", "Д"_w, "Документ"_w},
        // The calculator is not there yet: the same box as "Список запросов".
        {C::SpeedButton9, "SpeedButton9", "К"_w, "Калькулятор"_w, false, {}, C::N7},
        {C::SpeedButton11, "SpeedButton11", "CMD", "Команды"_w},
        {C::SpeedButton10, "SpeedButton10", "Зп"_w, "Запись"_w},
        {C::Notepad, "Notepad", "T", "Export to Text"},
        {C::WordButton, "WordButton", "W", "Экспорт в Word"_w},
        {C::ExcelButton, "ExcelButton", "X", "Экспорт в Excel"_w},
        {C::ExplorerButton, "ExplorerButton", "e", "Экспорт в Browser"_w},
        {C::FontButton, "FontButton", "A", "Шрифт"_w},
        {C::ReloadButton, "ReloadButton", "O", "Обновить форму"_w},
        {C::PinButton, "PinButton", "P", "Пришпиль форму"_w, true},
        {C::CollectGroupOperationCheckBox,
         "CollectGroupOperationCheckBox",
         "Сбор группы"_w,
         {},
         true},
        {C::ForceOneOperationCheckBox, "ForceOneOperationCheckBox", "Одна операция"_w, {}, true},
        {C::CloseButton, "CloseButton", "X", "Закрыть"_w},
        {C::Registration, "Registration", "Регистрация"_w, {}},
        {C::N11, "N11", "Выход"_w, {}, false, Qt::CTRL | Qt::ALT | Qt::Key_X},
        {C::N4, "N4", "Операции"_w, {}, false, {}, C::SpeedButton1},
        {C::N5, "N5", "Формы на сервере"_w, {}},
        {C::N6, "N6", "Формы на клиенте"_w, {}},
        {C::N7, "N7", "Список запросов"_w, {}},
        {C::N16, "N16", "Печать"_w, {}, false, {}, C::SpeedButton3},
        {C::N9, "N9", "Отчетный период"_w, {}, false, Qt::CTRL | Qt::Key_O},
        {C::N8, "N8", "Опции"_w, {}},
        {C::N13, "N13", "Системная информация"_w, {}},
        {C::N14, "N14", "Спидометр"_w, {}},
        {C::N18, "N18", "Копировать окно"_w, {}},
        {C::Help1, "Help1", "Помощь"_w, {}},
        {C::A1, "A1", "О программе"_w, {}},
        {C::NoName, "NoName", "Сегодня"_w, {}},
        // Its caption is the reporting period, set at run time.
        {C::ReportRange, "ReportRange", {}, {}, false, {}, C::N9},
        {C::TimeMenue, "TimeMenue", {}, {}},
    };
}

const std::vector<CommandSpec> &Table()
{
    // Built once, on first use, and kept for the run; the constructor and NameOf both walk it.
    static const std::vector<CommandSpec> table = CommandTable();
    return table;
}

} // namespace

CommandActions::CommandActions(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("CommandActions"));
    for (const CommandSpec &spec : Table()) {
        // The registry is the parent, so each action is deleted with it.
        auto *a = new QAction(WinToQString(spec.Text), this);
        a->setObjectName(QString::fromLatin1(spec.Name));
        a->setCheckable(spec.Checkable);
        if (spec.Shortcut != QKeyCombination())
            a->setShortcut(QKeySequence(spec.Shortcut));
        m_actions[static_cast<std::size_t>(spec.Id)] = a;
        SetHint(spec.Id, spec.Hint);
    }
    // A second pass, because the target of Runs must already exist, which holds only once the
    // first loop has made every action. With N4, triggering it triggers SpeedButton1 in turn.
    for (const CommandSpec &spec : Table())
        if (spec.Runs)
            connect(Action(spec.Id), &QAction::triggered, Action(*spec.Runs), &QAction::trigger);
    // "Сбор группы" waits for the journal's first group.
    Action(Command::CollectGroupOperationCheckBox)->setEnabled(false);
    // The ten city items get no text or command here; TimeMenueItem hands them out by index.
    for (int i = 0; i < TimeMenueItems; ++i) {
        auto *a = new QAction(this);
        a->setObjectName(QStringLiteral("TimeMenueItem%1").arg(i));
        m_timeItems[static_cast<std::size_t>(i)] = a;
    }
}

CommandActions::~CommandActions() = default;

QAction *CommandActions::TimeMenueItem(int Index) const
{
    // An index out of range, such as -1 or 10, gives nullptr.
    return Index >= 0 && Index < TimeMenueItems ? m_timeItems[static_cast<std::size_t>(Index)]
                                                : nullptr;
}

void CommandActions::Trigger(Command C) const
{
    // QAction::trigger does nothing while the action is disabled, so a disabled command does not
    // run.
    Action(C)->trigger();
}

void CommandActions::SetHint(Command C, const std::string &Hint)
{
    m_hints[static_cast<std::size_t>(C)] = Hint;
    // A blank tool tip, not none: an action without one shows its text.
    Action(C)->setToolTip(Hint.empty() ? QStringLiteral(" ") : WinToQString(Hint));
}

const char *CommandActions::NameOf(Command C)
{
    for (const CommandSpec &spec : Table())
        if (spec.Id == C)
            return spec.Name;
    // A command with no row in the table gives "".
    return "";
}

void UpdateDeleteHint(CommandActions &Actions)
{
    // Replaces the whole hint on each call: the account, CR LF, then the stamp.
    Actions.SetHint(Command::DeleteButton,
                    Actions.SelectedAccount() + "\r\n" + Actions.SelectedStamp());
}

void FollowAction(QAbstractButton *Button, QAction *Action)
{
    // One function copies every followed property; it runs once now and again on each changed
    // signal.
    auto follow = [Button, Action] {
        Button->setText(Action->text());
        const QString hint = Action->toolTip();
        Button->setToolTip(hint.trimmed().isEmpty() ? QString() : hint);
        Button->setEnabled(Action->isEnabled());
        Button->setCheckable(Action->isCheckable());
        Button->setChecked(Action->isChecked());
    };
    follow();
    // With Button as the context, the connection ends when the button is destroyed.
    QObject::connect(Action, &QAction::changed, Button, follow);
    // A switch has changed its own state by the time it reports the click:
    // the action is set to it, then runs.
    QObject::connect(Button, &QAbstractButton::clicked, Action, [Button, Action] {
        // The clicked switch has already flipped, so the action is first set to the opposite of
        // the button and trigger then toggles it to match. A button now checked sets the action
        // unchecked, and trigger checks it.
        if (Action->isCheckable())
            Action->setChecked(!Button->isChecked());
        Action->trigger();
    });
}

} // namespace qdm
