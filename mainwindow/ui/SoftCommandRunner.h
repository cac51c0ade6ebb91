// The soft commands of the active page's function buttons
// (`RunSoftButton`), which the key map runs (mainwindow/ui/MainKeyMap.h).
//
// A soft command runs by mainwindow/SoftCommands.h: "#CLOSE" closes the
// page, "J ..." finds the operation (the later year's books first, then the
// first year's) and hands it to the journal (`JournalJumpAnswered`), "O ..."
// hands its line to the editor (`OperationLineChosen`), "DIR", "EXE" and
// "EML" open a directory, a program or a mail address on the desktop
// (`DesktopServices`, never through a shell; a program only after the user
// agreed) or show a side-panel program in the side preview, and anything
// else is sent to the server and its answer shown. Failures are shown in a
// box.
#pragma once

#include "mainwindow/KeyMap.h"

#include <QObject>
#include <bitset>
#include <cstdint>
#include <string>

namespace qdm {

class AnswerDispatcher;
class DesktopServices;
class FormPages;
class PreviewPanel;
class Session;
class TForm1;

class SoftCommandRunner : public QObject {
    Q_OBJECT
public:
    SoftCommandRunner(TForm1 &Form, AnswerDispatcher &Dispatcher, FormPages &Pages,
                      DesktopServices &Desktop, PreviewPanel &Preview, QObject *parent = nullptr);

    // Runs the soft command of the function button whose tag is Code on the
    // active page; false when the journal page is active or the page has no
    // such button.
    bool RunSoftButton(int Code);

    // The active page as the key map sees it: none, the journal or a form
    // page, and the slots (1..20) of its function buttons.
    ActivePageKind KindOfActivePage() const;
    std::bitset<21> SlotsOfActivePage() const;

signals:
    // A journal jump found its operation (Answer: the server's answer to
    // "J O KEY=" from the books of Year, which hold it): the journal shows
    // the operation's day from those books, its row and the operation
    // (`JournalActions::JumpToOperation`).
    void JournalJumpAnswered(const std::string &Answer, std::uint16_t Year);
    // An "O " soft command: its operation line is to open in the operation
    // editor (`OpenSoftCommandOperation`, journal/ui/SoftCommandOperation.h).
    void OperationLineChosen(const std::string &Line);

private:
    void RunCommand(const std::string &C);
    void JournalJump(const std::string &C);
    void OpenDirectory(const std::string &C);
    void StartProgram(const std::string &C);
    void OpenMail(const std::string &C);
    void SendRequest(const std::string &C);

    TForm1 &m_form;
    AnswerDispatcher &m_dispatcher;
    FormPages &m_pages;
    Session &m_session;
    DesktopServices &m_desktop;
    PreviewPanel &m_preview;
};

} // namespace qdm
