// The program: the application titled "QDM", the client's windows and
// joints (app/Program.h), then the message loop.
#include "app/Program.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    qdm::PrepareApplication(app, argc > 0 ? argv[0] : "");
    qdm::Program program(app);
    return program.Run();
}
