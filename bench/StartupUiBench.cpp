// Start-up and memory of the real client, beside a bare Qt main window, in
// a virtual X server: bench/startup_memory.sh does the measuring, and this
// program is also its bare window (--bare-window: a QMainWindow titled
// "bare-window", shown at 800 x 600, until it is stopped;
// --bare-window-design: the same at the client's main window's design size,
// whose window buffer is as large as the client's; --bare-window-text: that
// window with a menu and a status line, the least a window showing text
// loads, fonts and text shaping). The figures are the median of three runs
// each; the program ends with the ratios:
// * start-up to the login dialog over a bare window shown (target: 2x);
// * resident memory after the login over the window showing text, for
//   reference (no target);
// * resident memory after the login over the bare window's at 800 x 600,
//   and over the bare window's at the client's size (target: 1.4x).
#include "mainwindow/ui/TForm1.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char **argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--bare-window" || mode == "--bare-window-design" ||
        mode == "--bare-window-text") {
        QApplication app(argc, argv);
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("bare-window"));
        window.resize(mode == "--bare-window" ? QSize(800, 600) : qdm::TForm1::DesignSize);
        if (mode == "--bare-window-text") {
            window.menuBar()->addMenu(QStringLiteral("Файл"));
            window.statusBar()->showMessage(QStringLiteral("Готов"));
        }
        window.show();
        return app.exec();
    }
#if defined(QDM_BIN) && defined(QDM_SERVER_BIN) && defined(QDM_SOURCE_DIR)
    const std::string command =
        std::string("bash '" QDM_SOURCE_DIR "/bench/startup_memory.sh' '" QDM_BIN
                    "' '" QDM_SERVER_BIN "' '/proc/") +
        std::to_string(::getpid()) + "/exe' '" QDM_SOURCE_DIR "'";
    return std::system(command.c_str()) == 0 ? 0 : 1;
#else
    std::printf("built without the client or the stand-in server: nothing to measure\n");
    return 0;
#endif
}
