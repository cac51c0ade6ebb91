#include "core/Win1251.h"

#include <gtest/gtest.h>

using namespace qdm;

TEST(Win1251, LiteralHelperGivesWindows1251Bytes)
{
    EXPECT_EQ("Ошибка!"_w, std::string("\xCE\xF8\xE8\xE1\xEA\xE0!"));
    EXPECT_EQ("·"_w, std::string("\xB7"));
    EXPECT_EQ("Ёё№"_w, std::string("\xA8\xB8\xB9"));
    EXPECT_EQ(""_w, std::string());
    // The Latin "p" inside a Russian word stays Latin.
    EXPECT_EQ("непpавильная"_w.substr(3, 1), "p");
}

TEST(Win1251, QStringRoundTripOfEveryByte)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(QStringToWin(WinToQString(all)), all);
    EXPECT_EQ(WinToQString("\xC0\xFF"), QString::fromUtf8("Ая"));
    // UTF-8 of every byte (one, two and three bytes long) is Qt's, and back.
    EXPECT_EQ(WinToUtf8(all), WinToQString(all).toStdString());
    EXPECT_EQ(Utf8ToWin(WinToUtf8(all)), all);
}

TEST(Win1251, UnrepresentableCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(QStringToWin(QString::fromUtf8("a\xE4\xB8\xAD"
                                             "b")),
              "a?b");
    EXPECT_EQ(Utf8ToWin("Тевралин"), "Тевралин"_w);
    EXPECT_EQ(WinToUtf8("Тевралин"_w), "Тевралин");
}
