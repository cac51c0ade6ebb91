/*
 * Checks the helpers behind the form line's function buttons and account queries. Slot texts are
 * gathered from command rows by the current line and split into caption and command, and captions
 * map to key codes and back to slots. An account word becomes a batched query, and the batch's
 * answer, cut at separators, becomes an outcome with parent, title and the rights to delete or
 * edit.
 */
#include "mainwindow/FormLineCommands.h"

#include "core/CommandsNArray.h"
#include "core/Win1251.h"

#include <gtest/gtest.h>

using namespace qdm;

namespace {

// The separator character of lookup lines; AccountQuery refuses a word holding it, and
// LookupValueOfLine cuts the line there.
const std::string D = "·"_w;
// The reply to each bare "E" command, which ReadAccountAnswer cuts the answer at into parent,
// title and total.
const std::string Sep = "\r\nE-04: непpавильная команда\r\n"_w;

} // namespace

TEST(FormLineCommands, SlotTextsSplitIntoCaptionAndCommand)
{
    struct Case {
        const char *text;
        const char *caption;
        const char *command;
    };
    // Two bars give a hidden key, the caption and the command. With no bar the whole text is the
    // command, and with one bar both parts are empty. Everything after the second bar stays in the
    // command, later lines included.
    const Case cases[] = {
        {"R KARTA", "", "R KARTA"},
        {"x|Карточка|R KARTA", "Карточка", "R KARTA"},
        {"x|only one", "", ""},
        {"a|Первая|R A\r\nb|Вторая|R B", "Первая", "R A\r\nb|Вторая|R B"},
    };
    for (const Case &c : cases) {
        const SlotText s = SplitSlotText(Utf8ToWin(c.text));
        EXPECT_EQ(WinToUtf8(s.CaptionPart), c.caption) << c.text;
        EXPECT_EQ(WinToUtf8(s.SoftCommand), c.command) << c.text;
    }
}

TEST(FormLineCommands, LaterRowsOverrideEarlierOnesSlotBySlot)
{
    TCommandsNArray t;
    t.set(0, 0, "0");
    t.set(0, 2, "A2");
    t.set(0, 5, "A5");
    t.set(1, 0, "2");
    t.set(1, 5, "B5");
    t.set(2, 0, "4"); // starts after line 3
    t.set(2, 2, "C2");
    const auto at0 = CollectSlotTexts(t, 0);
    EXPECT_EQ(at0[2], "A2");
    EXPECT_EQ(at0[5], "A5");
    const auto at3 = CollectSlotTexts(t, 3);
    EXPECT_EQ(at3[2], "A2");
    EXPECT_EQ(at3[5], "B5");
    const auto at4 = CollectSlotTexts(t, 4);
    EXPECT_EQ(at4[2], "C2");
    // No command rows: no slot texts.
    const auto none = CollectSlotTexts(TCommandsNArray{}, 7);
    for (const auto &s : none)
        EXPECT_TRUE(s.empty());
}

TEST(FormLineCommands, ButtonCaptionsAndTheKeysTheyPress)
{
    struct Case {
        int slot;
        const char *text;
        const char *caption;
        int key;
        int slotOfKey;
    };
    // Slots 1 to 12 read "F<n>" plus the caption on Windows key codes 112 to 123. Slot 13 is Enter
    // and slot 14 a fixed caption on key 111, both ignoring the text. Slot 20 names the stamp
    // after KEY=.
    const Case cases[] = {
        {1, "x|Помощь|R HELP", "F1 Помощь", 112, 1},
        {5, "R KARTA", "F5 ", 116, 5},
        {12, "R X", "F12 ", 123, 12},
        {13, "x|ignored|R X", "Enter", 13, 13},
        {14, "x|ignored|R X", "Отправить запрос", 111, 14},
        {20, "J O KEY=ABCD-001", "Найти ошибочную операцию ABCD-001", 20, 20},
        {17, "R X", "F17 ", 128, 0}, // no key of the key map reaches slots 15..19
    };
    for (const Case &c : cases) {
        const std::string caption = FunctionButtonCaption(c.slot, Utf8ToWin(c.text));
        EXPECT_EQ(WinToUtf8(caption), c.caption) << c.slot;
        EXPECT_EQ(FunctionButtonKey(caption), c.key) << c.slot;
        EXPECT_EQ(SlotOfKey(c.key), c.slotOfKey) << c.slot;
    }
    EXPECT_EQ(SlotOfKey(27), 0);
    EXPECT_EQ(SlotOfKey(124), 0);
    EXPECT_EQ(StampOfSoftCommand("J O KEY=ABCD-001"), "ABCD-001");
    EXPECT_EQ(StampOfSoftCommand("J O key=ABCD-001"), "");
}

TEST(FormLineCommands, TheLineNoticeKeepsItsTextsInsideTheirQuotes)
{
    // The address's dots become underscores, and the text follows the user after the separator
    // byte, keeping its leading blanks but losing its trailing ones.
    EXPECT_EQ(WinToUtf8(FunctionMenuText("10.0.0.7", "REG", "  50 Касса  "_w)),
              "E [SED '10_0_0_7', 'REGъ  50 Касса']");
    // An apostrophe is doubled, so the line cannot end the quoted text.
    EXPECT_EQ(FunctionMenuText("1.2.3.4", "REG", "it's ']+[sa 50,0"),
              "E [SED '1_2_3_4', 'REG\xFAit''s '']+[sa 50,0']");
    EXPECT_LE(FunctionMenuText(std::string(300, '1'), "U", std::string(400, 'x')).size(),
              std::string("E [SED '', '']").size() + 100 + 200);
}

TEST(FormLineCommands, TheAccountQueryTakesOnlyAPlainAccountWord)
{
    EXPECT_EQ(AccountWordOfLine("|50   |Касса|"_w), "50");
    EXPECT_EQ(AccountWordOfLine("50.1"), "50.1");
    // Five queries on the word, parted by bare "E" lines whose replies become the separators the
    // answer is cut at.
    EXPECT_EQ(AccountQuery("50.1"),
              "E [pa 50.1]\r\nE\r\nE [n2 50.1]\r\nE\r\nE [ba 50.1]+[od 50.1]+[ok 50.1]");
    // Empty words, brackets, the separator character, line ends and a 101-character word are all
    // refused, so no word can close the bracketed query and start another.
    for (const std::string &bad :
         {std::string(""), std::string("50]+[sa 50"), std::string("[x"), "50" + D + "1",
          std::string("50\r"), std::string("50\n"), std::string(101, '5')})
        EXPECT_FALSE(AccountQuery(bad).has_value()) << bad;
}

TEST(FormLineCommands, TheAccountAnswerSaysWhatTheLineNames)
{
    // A sub-account without postings: deletable, with the editor.
    const std::string sub = "'50'" + Sep + "Касса рубли"_w + Sep + "0.00\r\n";
    // The quoted parent gives "50" and a title; a zero total makes the sub-account deletable, and
    // SelectedAccount then names the account itself.
    AccountAnswer a = ReadAccountAnswer("50.1", sub, false);
    EXPECT_EQ(a.Outcome, AccountAnswer::Account);
    EXPECT_EQ(a.Parent, "50");
    EXPECT_EQ(WinToUtf8(a.Title), "Касса рубли");
    EXPECT_TRUE(a.Deletable);
    EXPECT_TRUE(a.Editable);
    EXPECT_EQ(a.SelectedAccount, "50.1");
    EXPECT_EQ(WinToUtf8(ReplaceAccountHint("50.1", a)),
              "Заменить счет\r\n 50.1\r\nна\r\n50·50.1·Касса рубли·");

    // A total of 12,5 reads as 12: not deletable, renamed rather than replaced.
    a = ReadAccountAnswer("50.1", "'50'" + Sep + "'Касса'"_w + Sep + "12,5\r\n", false);
    EXPECT_FALSE(a.Deletable);
    EXPECT_EQ(WinToUtf8(a.Title), "Касса");
    EXPECT_EQ(a.SelectedAccount, AccountNotDeletableText());
    EXPECT_EQ(WinToUtf8(ReplaceAccountHint("50.1", a)).rfind("Переименовать счет", 0), 0u);

    // The parent's text loses its first and last characters, whatever they
    // are; the title loses quotes only.
    a = ReadAccountAnswer("50.1", "[50]" + Sep + "Касса"_w + Sep + "0.00", false);
    EXPECT_EQ(a.Parent, "50");
    EXPECT_EQ(WinToUtf8(a.Title), "Касса");

    // A top-level account: its parent text names it between blanks, no editor.
    a = ReadAccountAnswer("50", "' 50 '" + Sep + "Касса"_w + Sep + "0.00", false);
    EXPECT_EQ(a.Outcome, AccountAnswer::Account);
    EXPECT_FALSE(a.Editable);

    a = ReadAccountAnswer("ZZ", "счет ZZ отсутствует\r\n"_w, false);
    EXPECT_EQ(a.Outcome, AccountAnswer::NoAccount);
    EXPECT_EQ(a.SelectedAccount, NotAnAccountText());
}

TEST(FormLineCommands, AFailedAccountQueryIsNoAccount)
{
    const std::string ok = "'50'" + Sep + "Касса"_w + Sep + "0.00\r\n";
    // A link failure, whatever its text; a server error anywhere in the batch;
    // an answer the bare "E" replies do not cut.
    for (const auto &[answer, failed] : std::vector<std::pair<std::string, bool>>{
             {ok, true},
             {"Error#7 - no connection", true},
             {"E-12: Счет не найден"_w, false},
             {"'50'" + Sep + "E-12: Счет не найден"_w + Sep + "0.00", false},
             {"'50'" + Sep + "Касса"_w + Sep + "E-12: x", false},
             {"garbage without separators", false}}) {
        // A failed link wins over a good answer. Any "E-12:" part or an answer with no separators
        // also ends in Failed rather than NoAccount.
        const AccountAnswer a = ReadAccountAnswer("50", answer, failed);
        EXPECT_EQ(a.Outcome, AccountAnswer::Failed) << WinToUtf8(answer);
        EXPECT_EQ(a.SelectedAccount, AccountQueryFailedText());
        EXPECT_FALSE(a.Editable);
    }
}

TEST(FormLineCommands, TotalsReadWithFourDecimals)
{
    EXPECT_TRUE(TotalIsZero("0.00"));
    EXPECT_TRUE(TotalIsZero(" 0 "));
    // At four decimals 0.00004 is still zero while 0.0001 is not; an empty or non-numeric total is
    // not zero.
    EXPECT_TRUE(TotalIsZero("0.00004"));
    EXPECT_FALSE(TotalIsZero("0.0001"));
    EXPECT_FALSE(TotalIsZero("12,5"));
    EXPECT_FALSE(TotalIsZero(""));
    EXPECT_FALSE(TotalIsZero("abc"));
}

TEST(FormLineCommands, LookupValueOfAChosenLine)
{
    // The line is cut at the separator, runs of blanks shrink to one, and bars are dropped with
    // the ends trimmed.
    EXPECT_EQ(WinToUtf8(LookupValueOfLine("50       Касса"_w + D + " остаток 10.00"_w)),
              "50 Касса");
    EXPECT_EQ(WinToUtf8(LookupValueOfLine("|41.1 |Товары|"_w)), "41.1 Товары");
    EXPECT_EQ(LookupValueOfLine("50"), "50");
    EXPECT_EQ(LookupValueOfLine("   "), "");
}
