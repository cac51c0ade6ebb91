// The account commands' requests, their refusals and the buttons' hints.
#include "journal/AccountCommands.h"

#include "core/Win1251.h"

#include <gtest/gtest.h>

using namespace qdm;

// NewAccountRequest writes N0, N1 and N2 in that order after "A", each closed by the delimiter,
// then an "E" line that names only N0. RenameAccountRequest puts the clicked account's "K" line
// before that same "A" line.
TEST(AccountCommands, RequestsCarryTheClickedAccount)
{
    const AccountFields f{"60", "60.3", "Поставщик ЗАО Новый"_w};
    EXPECT_EQ(WinToUtf8(NewAccountRequest(f)),
              "A ·60·60.3·Поставщик ЗАО Новый·\r\nE [sa 60,[as 60]]");
    // The number typed is 60.3; the "K" names the account clicked, 60.2.
    EXPECT_EQ(WinToUtf8(RenameAccountRequest("60.2", f)),
              "K 60.2\r\nA ·60·60.3·Поставщик ЗАО Новый·");
    EXPECT_EQ(DeleteAccountRequest("60.2"), "K 60.2");
    // The text names N1, the number typed (60.3), not any clicked account.
    EXPECT_EQ(WinToUtf8(DeleteAccountText(f)), "Удалить счет 60.3");
}

TEST(AccountCommands, FieldsThatWouldSplitTheRequestAreRefused)
{
    struct Case {
        AccountFields f;
        bool refused;
    };
    // Each field is refused on the delimiter, CR LF or a DEL byte. A blank is refused in N1 but
    // passes in N2, and a bracket is refused in N0 but passes in N2. An empty N1 is refused too.
    const Case cases[] = {
        {{"60", "60.3", "Имя"_w}, false},
        {{"60", "", "Имя"_w}, true},
        {{"60", "60·3"_w, "Имя"_w}, true},
        {{"60", "60 3", "Имя"_w}, true},
        {{"60]", "60.3", "Имя"_w}, true},
        {{"60", "60.3", "Им·я"_w}, true},
        {{"60", "60.3", "Им\r\nя"_w}, true},
        {{"60", "60.3", "Им\x7Fя"_w}, true},
        {{"60", "60.3", "Имя [с] запятой, и пробелом"_w}, false},
    };
    // Any non-empty text counts as a refusal; the streamed fields name the failing case.
    for (const Case &c : cases)
        EXPECT_EQ(!AccountFieldsRefusal(c.f).empty(), c.refused)
            << WinToUtf8(c.f.N0 + "|" + c.f.N1 + "|" + c.f.N2);
}

TEST(AccountCommands, HintsFollowTheTypedTexts)
{
    const AccountFields f{"A", "B", "C"};
    // The hint joins the fields as the request does, trailing delimiter included.
    EXPECT_EQ(WinToUtf8(NewAccountHint(f)), "Создать счет A·B·C·");
    const std::string replace = "Заменить счет\r\n 60.2\r\nна\r\n60·60.2·Старое·"_w;
    // Only the text after the line that is exactly "на" is replaced by the fields. The account
    // line above it is kept.
    EXPECT_EQ(WinToUtf8(RewriteReplaceHint(replace, f)), "Заменить счет\r\n 60.2\r\nна\r\nA·B·C·");
    // An account whose number holds "на" keeps its line.
    const std::string odd = "Заменить счет\r\n на1\r\nна\r\nx·"_w;
    EXPECT_EQ(WinToUtf8(RewriteReplaceHint(odd, f)), "Заменить счет\r\n на1\r\nна\r\nA·B·C·");
    const std::string rename = "Переименовать счет\r\n 60\r\nна\r\n ·60·Расчеты·"_w;
    // For a rename hint the leading blank and the number 60 stay, and only the name part becomes
    // N2.
    EXPECT_EQ(WinToUtf8(RewriteReplaceHint(rename, f)),
              "Переименовать счет\r\n 60\r\nна\r\n ·60·C·");
}

TEST(AccountCommands, StatusAfterNewAccount)
{
    // On success the answer comes back unchanged.
    EXPECT_EQ(WinToUtf8(NewAccountStatus("субсчет 60.3 создан\r\n"_w, true)),
              "субсчет 60.3 создан\r\n");
    // On failure only the text from the first comma on is kept. An answer with no comma gives an
    // empty status.
    EXPECT_EQ(WinToUtf8(NewAccountStatus(
                  "E-31: субсчет 60.2 уже есть, последний субсчет счета 60: 60.2"_w, false)),
              ", последний субсчет счета 60: 60.2");
    EXPECT_EQ(NewAccountStatus("E-32: нет"_w, false), "");
    // The selector message is recognised; an account number such as 60.2 is not.
    EXPECT_TRUE(IsNoDeletableAccountText("Селектор не указывает на (суб)счет."_w));
    EXPECT_FALSE(IsNoDeletableAccountText("60.2"));
}
