/*
 * Decides what a key does without touching any window. Shift only marks Shift as held, Esc depends
 * on the kind of active page, and Enter is left to the console or question control when either has
 * the focus. Any other key is mapped to its slot: a form page with a function button in that slot
 * runs the slot's soft command, and otherwise FixedAction gives the built-in function-key
 * behaviour.
 */
#include "mainwindow/KeyMap.h"

#include "core/Win1251.h"
#include "mainwindow/FormLineCommands.h"

namespace qdm {
namespace {

KeyAction Run(KeyAction::What What, int Number = 0)
{
    KeyAction a;
    a.Run = What;
    a.Number = Number;
    return a;
}

// What a function key does when its slot has no soft command to run.
KeyAction FixedAction(int Key, bool ShiftHeld)
{
    // Enter (13) gives -98, Caps Lock (20) -91 and the pad's "/" (111) gives 0, so all three end
    // in the default branch as Nothing.
    const int f = Key - 111; // F1 = 1
    switch (f) {
    case 6:
        // Shift+F6 is the one function key that does nothing at all.
        return ShiftHeld ? Run(KeyAction::Nothing) : Run(KeyAction::Postings);
    case 7:
        return Run(ShiftHeld ? KeyAction::ReplaceOperation : KeyAction::NewOperation);
    case 8:
        return Run(KeyAction::DeleteOperation);
    case 9:
        return Run(KeyAction::SearchHelp);
    default:
        // F1..F5 and F10..F12 report that they are not implemented, with their number: F3 (114)
        // gives NotYetAvailable 3.
        return f >= 1 && f <= 12 ? Run(KeyAction::NotYetAvailable, f) : Run(KeyAction::Nothing);
    }
}

} // namespace

KeyAction DispatchKey(const KeyInput &In)
{
    if (In.Key == 16) {
        KeyAction a;
        a.HoldShift = true;
        return a;
    }
    if (In.Key == 27) {
        if (In.Page == ActivePageKind::Journal)
            return Run(KeyAction::JournalEscape);
        return In.Page == ActivePageKind::Form ? Run(KeyAction::CloseActivePage)
                                               : Run(KeyAction::Nothing);
    }
    if (In.Key == 13 && In.Focus != KeyFocus::Other)
        return Run(KeyAction::Nothing);
    const int slot = SlotOfKey(In.Key);
    if (slot == 0)
        return Run(KeyAction::Nothing);
    // SlotOfKey returns only 1..20 here, so the slot always lies inside the 21-bit set that test
    // checks.
    if (In.Page == ActivePageKind::Form && In.Slots.test(static_cast<std::size_t>(slot))) {
        KeyAction a = Run(KeyAction::SoftCommand, slot);
        a.DropPendingRefresh = In.Key == 13 || In.Key == 20;
        return a;
    }
    return FixedAction(In.Key, In.ShiftHeld);
}

std::string NotYetAvailableText(int Number)
{
    return "Функция еще не реализована. (F"_w + std::to_string(Number) + ")";
}

} // namespace qdm
