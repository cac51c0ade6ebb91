// The desktop's services that soft commands and the side preview use:
// starting a program, opening a directory in the file manager, a mail
// address in the mail program and a web address in the browser. Never
// through a shell. Replaceable, so that tests record the calls instead.
// Texts are Windows-1251.
#pragma once

#include "mainwindow/SoftCommands.h"

#include <string>
#include <vector>

namespace qdm {

class DesktopServices {
public:
    virtual ~DesktopServices() = default;
    // Starts Program with Arguments as a list, without waiting for it.
    virtual ShellOutcome StartProgram(const std::string &Program,
                                      const std::vector<std::string> &Arguments) = 0;
    // An existing local directory in the file manager.
    virtual ShellOutcome OpenDirectory(const std::string &Path) = 0;
    // A "mailto:" address in the mail program.
    virtual ShellOutcome OpenMail(const std::string &MailtoAddress) = 0;
    // An "http:" or "https:" address in the web browser.
    virtual ShellOutcome OpenWebAddress(const std::string &Url) = 0;
};

// The desktop of this machine: QProcess::startDetached and QDesktopServices.
class QtDesktopServices final : public DesktopServices {
public:
    ShellOutcome StartProgram(const std::string &Program,
                              const std::vector<std::string> &Arguments) override;
    ShellOutcome OpenDirectory(const std::string &Path) override;
    ShellOutcome OpenMail(const std::string &MailtoAddress) override;
    ShellOutcome OpenWebAddress(const std::string &Url) override;
};

} // namespace qdm
