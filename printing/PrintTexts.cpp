/*
 * Builds the texts of printing and preview that the user sees. The page, margin and scale texts
 * are plain English literals with numbers written by std::to_string. The failure, progress, button
 * and saved-file texts are Cyrillic and built with the `_w` literal suffix, which comes with
 * core/Win1251.h. Callers only pass in numbers, titles, paths and reasons.
 */
#include "printing/PrintTexts.h"

#include "core/Win1251.h"

namespace qdm {

std::string PageOfText(int page, int count)
{
    return "Page " + std::to_string(page) + " of " + std::to_string(count);
}

std::string MarginsQuestionText()
{
    // A lone \r separates the two sentences of the question. The error text below is the same
    // first sentence without the question.
    return "One or more margins are set outside the printable area of the page.\r"
           "Do you want to fix them?";
}

std::string MarginsErrorText()
{
    return "One or more margins are set outside the printable area of the page.";
}

std::string WholePageScaleText(int scale)
{
    return "Whole page (" + std::to_string(scale) + "%)";
}

std::string PageWidthScaleText(int scale)
{
    return "Page width (" + std::to_string(scale) + "%)";
}

std::string CustomScaleText(int scale)
{
    return std::to_string(scale) + "%";
}

std::string InvalidScaleText()
{
    return "Invalid scale value";
}

std::string NotLinkedText()
{
    return "not linked";
}

std::string NoPrinterText()
{
    return "Принтер не установлен."_w;
}

std::string BeginDocumentFailedText(const std::string &title, const std::string &why)
{
    // Three lines joined with \r\n: the error word, then the document, then `why` appended exactly
    // as passed in. The title is inserted between quotes without any escaping.
    return "Ошибка!\r\nПечать документа \""_w + title + "\" не началась.\r\n"_w + why;
}

std::string NewPageFailedText(int page, const std::string &why)
{
    return "Ошибка!\r\nСтраница "_w + std::to_string(page) + " не напечатана.\r\n"_w + why;
}

std::string EndDocumentFailedText(const std::string &title, const std::string &why)
{
    return "Ошибка!\r\nДокумент \""_w + title + "\" не передан на печать.\r\n"_w + why;
}

std::string PrintingProgressText(int pos, int count)
{
    return "Печать: страница "_w + std::to_string(pos) + " из "_w + std::to_string(count);
}

std::string AbortButtonText()
{
    return "Прервать"_w;
}

std::string SavedToFileText(const std::string &path)
{
    return "Принтер не установлен. Документ записан в файл\r\n"_w + path;
}

} // namespace qdm
