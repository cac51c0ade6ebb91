// The switches of the options window that the logic reads, as plain values
// with the window's defaults. The options window writes them into the
// session and announces a change with `Session::OptionsChanged`; until it
// exists they keep these values.
#pragma once

#include <string>

namespace qdm {

// The three switches of the regimes tab that the options header reads.
struct HeaderRegimes {
    bool SumsWithCommas = false; // "Числа с запятыми"
    bool SumsWithPoint = true;   // "Числа с копейками"
    bool UseServerCache = false; // "Использовать кэш сервера"
};

// The other switches and fields of the regimes tab that the logic reads.
struct OptionRegimes {
    bool PingBeforeRequest = false; // "Ping перед запросом": ping before each TCP request
    bool SafeDuvo = false;          // "Безопасный DUVO": a random data stamp per exchange
    bool ShowNLines = false;        // "Показывать команды N: в форме"
    // "Авто закрытие неактивных ОФ (минут)", as typed (a text, not a number).
    std::string AutoCloseMinutesText = "15";
    bool AutoRefreshActiveForm = false; // "Активной формы"
    bool AutoRefreshAll = false;        // "Всех форм"
    // "for Soft Buttons": a soft command's missing directory is made without asking.
    bool CreateDirSoftButtons = false;
    // "Использовать браузер боковой панели": side-panel programs show in the side preview.
    bool UsePreviewBrowserWindow = true;
    // The comma-separated names of the side-panel programs.
    std::string ListProgramsForSidePanel;
};

} // namespace qdm
