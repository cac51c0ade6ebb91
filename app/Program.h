// The client as it runs: the session and the link, the seven windows made
// in a fixed order (the first becomes the main window) and joined to each
// other, the key map included. `main()` runs it; the tests that drive the
// client as a user would (tests/xvfb/) run the real program.
#pragma once

#include <memory>

class QApplication;

namespace qdm {

class JournalWindows;
class Link;
class OperationEditorWindow;
class Session;
class TForm1;
class TRegDlg;

// What the application needs before any window: its name (it titles boxes
// without a caption of their own; no display name, which the window system
// would append to every title), Qt's own texts in Russian, a run that ends
// with the main window rather than with the last window, and the home
// (`ExeDir`) from Argv0 or QDM_HOME.
void PrepareApplication(QApplication &App, const char *Argv0);

class Program {
public:
    explicit Program(QApplication &App);
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    Session &session() const;
    Link &link() const;
    TForm1 &MainWindow() const;
    JournalWindows &Journal() const;
    OperationEditorWindow &Editor() const;
    TRegDlg &LoginDialog() const;

    // Shows the main window (and with it the login dialog) and runs the
    // message loop; its exit code.
    int Run();

private:
    struct Parts;
    std::unique_ptr<Parts> m;
};

} // namespace qdm
