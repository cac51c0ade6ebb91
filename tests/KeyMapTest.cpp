/*
 * Checks DispatchKey, which turns a key code, the shift state, the focus, the active page kind and
 * the set of the form's button slots into a KeyAction: the action to run, its number, whether a
 * pending refresh is dropped and whether shift is held. The case table covers function keys that
 * become soft commands when the active form page has the matching button and keep their fixed
 * actions otherwise, the journal page keeping the fixed actions, Enter and Esc by focus and page,
 * and keys that do nothing. The last checks cover the Shift key itself and the text for a function
 * not yet available.
 */
#include "mainwindow/KeyMap.h"

#include "core/Win1251.h"

#include <gtest/gtest.h>

using namespace qdm;

namespace {

// Builds the set of button slots from their numbers; slots run from 0 to 20, and a number outside
// that range makes bitset::set throw std::out_of_range.
std::bitset<21> Slots(std::initializer_list<int> buttons)
{
    std::bitset<21> b;
    for (int s : buttons)
        b.set(static_cast<std::size_t>(s));
    return b;
}

} // namespace

TEST(KeyMap, WhatAKeyRuns)
{
    using A = KeyAction;
    constexpr auto Form = ActivePageKind::Form;
    constexpr auto Journal = ActivePageKind::Journal;
    constexpr auto NoPage = ActivePageKind::None;
    constexpr auto Other = KeyFocus::Other;
    constexpr auto Console = KeyFocus::Console;
    constexpr auto Question = KeyFocus::QuestionControl;
    struct Case {
        int key;
        bool shift;
        KeyFocus focus;
        ActivePageKind page;
        std::bitset<21> buttons;
        A::What run;
        int number;
        bool dropRefresh;
    };
    // Slot 12 is not in this set, so F12 (123) finds a button only in the case that gives slot 12
    // alone.
    const auto all = Slots({1, 2, 5, 6, 7, 8, 9, 10, 13, 14, 20});
    // Key codes 112 to 123 are F1 to F12 and give the numbers 1 to 12; Enter (13) takes slot 13
    // and, with 20, is the only soft command that drops a pending refresh.
    const Case cases[] = {
        // Soft commands of the active form page's buttons.
        {112, false, Other, Form, all, A::SoftCommand, 1, false},
        {123, false, Other, Form, Slots({12}), A::SoftCommand, 12, false},
        {13, false, Other, Form, all, A::SoftCommand, 13, true},
        {20, false, Other, Form, all, A::SoftCommand, 20, true},
        {111, false, Other, Form, all, A::SoftCommand, 14, false},
        {117, true, Other, Form, all, A::SoftCommand, 6, false},
        // Without a button: the fixed actions.
        {112, false, Other, Form, {}, A::NotYetAvailable, 1, false},
        {116, false, Other, Form, {}, A::NotYetAvailable, 5, false},
        {117, false, Other, Form, {}, A::Postings, 0, false},
        {117, true, Other, Form, {}, A::Nothing, 0, false},
        {118, false, Other, Form, {}, A::NewOperation, 0, false},
        {118, true, Other, Form, {}, A::ReplaceOperation, 0, false},
        {119, false, Other, Form, {}, A::DeleteOperation, 0, false},
        {120, false, Other, Form, {}, A::SearchHelp, 0, false},
        // F10 is no menu key here: the menus open with Alt.
        {121, false, Other, Form, {}, A::NotYetAvailable, 10, false},
        {121, true, Other, Form, {}, A::NotYetAvailable, 10, false},
        {121, false, Other, Journal, all, A::NotYetAvailable, 10, false},
        {121, false, Other, Form, all, A::SoftCommand, 10, false},
        {123, false, Other, Form, {}, A::NotYetAvailable, 12, false},
        {13, false, Other, Form, {}, A::Nothing, 0, false},
        // On the journal page every function key keeps its fixed action.
        {112, false, Other, Journal, all, A::NotYetAvailable, 1, false},
        {119, false, Other, Journal, all, A::DeleteOperation, 0, false},
        {13, false, Other, Journal, all, A::Nothing, 0, false},
        {117, false, Other, NoPage, all, A::Postings, 0, false},
        // Enter in the console or in a question sends only that.
        {13, false, Console, Form, all, A::Nothing, 0, false},
        {13, false, Question, Form, all, A::Nothing, 0, false},
        {112, false, Console, Form, all, A::SoftCommand, 1, false},
        // Esc closes a form page; on the journal it frees a pop-up.
        {27, false, Other, Form, all, A::CloseActivePage, 0, false},
        {27, false, Console, Journal, all, A::JournalEscape, 0, false},
        {27, false, Other, NoPage, {}, A::Nothing, 0, false},
        // F13..F19 and other keys do nothing; 0 (the timer's first tick) too.
        {124, false, Other, Form, all, A::Nothing, 0, false},
        {130, false, Other, Form, all, A::Nothing, 0, false},
        {0, false, Other, Form, all, A::Nothing, 0, false},
        {65, false, Other, Form, all, A::Nothing, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " shift " << c.shift << " focus "
                                        << int(c.focus) << " page " << int(c.page));
        // The request is built in the order key, shift, focus, page, buttons, the same order as
        // the Case members.
        const KeyAction a = DispatchKey({c.key, c.shift, c.focus, c.page, c.buttons});
        EXPECT_EQ(a.Run, c.run);
        EXPECT_EQ(a.Number, c.number);
        EXPECT_EQ(a.DropPendingRefresh, c.dropRefresh);
        // No case in the table holds shift; only the Shift key itself, checked below, does.
        EXPECT_FALSE(a.HoldShift);
    }
    // Key 16 is the Shift key: it marks shift as held and runs no action.
    const KeyAction shift = DispatchKey({16, false, Other, Form, all});
    EXPECT_TRUE(shift.HoldShift);
    EXPECT_EQ(shift.Run, A::Nothing);
    // The number passed to NotYetAvailableText is the function key's number, shown in parentheses
    // after the message.
    EXPECT_EQ(WinToUtf8(NotYetAvailableText(10)), "Функция еще не реализована. (F10)");
}
