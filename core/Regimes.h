// The switches of the options window that the logic reads, as plain values
// with the window's defaults. The options window shows them and keeps them in
// step with its controls; closing it with its button writes them to the
// per-user file and announces the change with `TOptionsForm::OptionsChanged`.
// The login reads them back (settings/RegimesFile.h). Texts are Windows-1251.
#pragma once

#include <string>

namespace qdm {

// The three switches of the regimes tab that the options header reads.
struct HeaderRegimes {
    bool SumsWithCommas = false; // "Числа с запятыми"
    bool SumsWithPoint = true;   // "Числа с копейками"
    bool UseServerCache = false; // "Использовать кэш сервера"
};

// The other switches and fields of the regimes tab. The fields that hold a
// number are kept as typed: each reader decides what a text that is not a
// number means.
struct OptionRegimes {
    bool SaveSourceDocument = false; // "Хранить первичные документы" (disabled)
    bool F7SafeOpeartion = false; // "Безопасный F7": ask before registering
    bool SafeDuvo = false;        // "Безопасный DUVO": a random data stamp per exchange
    bool PingBeforeRequest = false; // "Ping перед запросом": ping before each TCP request
    bool ShowHtml = false;          // "Показывать HTML в форме"
    bool ShowNLines = false;        // "Показывать команды N: в форме"
    // "Автообновление": exactly one of the three is on.
    bool AutoRefreshNo = true;          // "Нет"
    bool AutoRefreshActiveForm = false; // "Активной формы"
    bool AutoRefreshAll = false;        // "Всех форм"
    // "Отключение от сервера после (минут)": the idle time-out.
    std::string TimeoutValue = "5";
    bool LongAccountNames = false; // "Длинные названия счетов"
    // "Формы на клиенте в этой директории"; written to `ClientFormsDir` when
    // the options window is closed with its button.
    std::string ClientFormsEdit;
    // "Создавать директории автоматически": for the export's system
    // buttons and for the soft buttons.
    bool CreateDirSystemButtons = true;
    bool CreateDirSoftButtons = false;
    // "Авто закрытие неактивных ОФ (минут)".
    std::string AutoCloseMinutesText = "15";
    // "Количество всегда открытых ОФ".
    std::string MinOpenFormsText = "20";
    bool UsePreviewBrowserWindow = true; // "Использовать браузер боковой панели"
    // Comma-separated names of programs whose results the side panel shows.
    std::string ListProgramsForSidePanel;
};

// The tab "Звуки": the files played after a successful registration and on
// an error answer to an operation command. A text that names no existing
// file plays nothing.
struct SoundFiles {
    std::string OperRegSuccessEdit = "D2,F-2,";
    std::string GeneralErrorSoundEdit;
};

} // namespace qdm
