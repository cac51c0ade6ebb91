/*
 * Builds the fixed texts of the about box. Literals with the _w suffix go through core/Win1251.h
 * before AboutVersion and AboutCredits join them with the caller's strings.
 */
#include "tools/AboutTexts.h"

#include "core/Win1251.h"

namespace qdm {

std::string AboutProductName()
{
    return "Тевралин™: Zuzade-RUM. "_w;
}

std::string AboutVersion(const std::string &LibraryVersion)
{
    return "Версия 1.99.99 G8; QDDLL:"_w + LibraryVersion + "версия TCP-IP моста"_w + ": " +
           "ZRK-IP Bridge v.1.9U";
}

std::string AboutRights()
{
    return "Все права на программу принадлежат её авторам. Программа передаётся пользователям "
           "по договору; копирование и распространение без согласия правообладателя "
           "запрещено."_w;
}

std::vector<std::string> AboutCredits(const std::string &ExtraText)
{
    const std::string credits[] = {
        "Тевралин™ — товарный знак его правообладателя."_w,
        "Zuzade-RU™ — товарный знак его правообладателя."_w,
        "Идеи и алгоритмы учёта, положенные в основу программы, принадлежат её разработчику."_w,
        "Работа с сокетами и ICMP построена на открытой библиотеке сетевых компонентов."_w,
        "Шифрование по ГОСТ 28147-89 выполнено собственной реализацией стандарта."_w,
        "Предварительный просмотр печати построен на компонентах просмотра страниц."_w,
    };
    // ExtraText and an empty line come first even when ExtraText is empty, so the first credit
    // always sits on the third line.
    std::vector<std::string> lines{ExtraText, ""};
    // Each credit is followed by its own empty line, so the language line always comes after a
    // blank.
    for (const std::string &c : credits) {
        lines.push_back(c);
        lines.push_back("");
    }
    lines.push_back("Язык Русский (Russian)"_w);
    return lines;
}

} // namespace qdm
