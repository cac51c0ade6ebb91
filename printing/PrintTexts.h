// The texts of printing and preview that the user sees, Windows-1251.
#pragma once

#include <string>

namespace qdm {

// "Page 2 of 3": footer of a grid job and the preview's page text.
std::string PageOfText(int page, int count);

// The margin check's question and the message of its exception.
std::string MarginsQuestionText();
std::string MarginsErrorText();

// The preview's scale: "Whole page (37%)", "Page width (80%)", "150%".
std::string WholePageScaleText(int scale);
std::string PageWidthScaleText(int scale);
std::string CustomScaleText(int scale);
std::string InvalidScaleText();
std::string NotLinkedText();

// Failures of a print run, shown after "Ошибка!".
std::string NoPrinterText();
std::string BeginDocumentFailedText(const std::string &title, const std::string &why);
std::string NewPageFailedText(int page, const std::string &why);
std::string EndDocumentFailedText(const std::string &title, const std::string &why);

// The window that lets a running print run be stopped.
std::string PrintingProgressText(int pos, int count);
std::string AbortButtonText();
// A printer writing PDF files in place of a missing one tells where.
std::string SavedToFileText(const std::string &path);

} // namespace qdm
