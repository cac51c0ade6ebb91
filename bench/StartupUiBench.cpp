// Start-up and memory of the real client, beside a bare Qt main window, in
// a virtual X server: bench/startup_memory.sh does the measuring, and this
// program is also its bare window (--bare-window: a QMainWindow titled
// "bare-window", shown, until it is stopped). The figures are the median of
// three runs each; the program ends with the two ratios:
// * start-up to the login dialog over a bare window shown (target: 2x);
// * resident memory after the login over the bare window's (target: 1.4x).
#include <QApplication>
#include <QMainWindow>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc > 1 && std::string(argv[1]) == "--bare-window") {
        QApplication app(argc, argv);
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("bare-window"));
        window.resize(800, 600);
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
