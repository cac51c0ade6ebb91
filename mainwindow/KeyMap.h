// The main window's key map: what a key pressed anywhere in the window (or
// handed over by a function button) runs, decided without windows. The
// window code (mainwindow/ui/SoftCommandRunner) does what it says.
//
// Keys are Windows key codes: Enter 13, Shift 16, Caps Lock 20, Esc 27,
// the numeric pad's "/" 111, F1..F12 112..123.
#pragma once

#include <bitset>
#include <string>

namespace qdm {

// Where the focus is when a key arrives. Enter in the console sends the
// console's line, and Enter in a question of a form page sends the page's
// answers; neither runs the page's Enter command as well.
enum class KeyFocus { Other, Console, QuestionControl };

enum class ActivePageKind { None, Journal, Form };

struct KeyInput {
    int Key = 0;
    bool ShiftHeld = false; // Shift down, or `KeyHeld` = 16
    KeyFocus Focus = KeyFocus::Other;
    ActivePageKind Page = ActivePageKind::None;
    // The slots (1..20) of the function buttons on the active page.
    std::bitset<21> Slots;
};

struct KeyAction {
    enum What {
        Nothing,
        SoftCommand,      // the soft command of slot `Number`
        NotYetAvailable,  // "Функция еще не реализована. (F`Number`)"
        Postings,         // the postings of the current operation (F6)
        NewOperation,     // New (F7)
        ReplaceOperation, // Replace (Shift+F7)
        DeleteOperation,  // Delete (F8)
        SearchHelp,       // the search button's explanation (F9)
        CloseActivePage,  // Esc on a form page
        JournalEscape,    // Esc on the journal page: the last pop-up window, or nothing
    } Run = Nothing;
    int Number = 0;
    // A soft command of Enter or Caps Lock drops a pending page refresh.
    bool DropPendingRefresh = false;
    // Shift pressed: `KeyHeld` := 16.
    bool HoldShift = false;
};

// A soft command runs only on a page other than the journal that has a
// function button of the key's slot; otherwise the key's fixed action does.
KeyAction DispatchKey(const KeyInput &In);

// "Функция еще не реализована. (F" + Number + ")".
std::string NotYetAvailableText(int Number);

} // namespace qdm
