/*
 * Fills the server link's hooks with actions on the main window. The cursor is read and set
 * through the application's override cursor, and the form's time-out timer and status bar are
 * driven through guarded pointers. Requests are sent through `SendRequest`, and answers are handed
 * to `ProcessServerAnswer`, before `InstallLink` is called. `DisconnectLink` empties all three
 * hook sets again.
 */
#include "mainwindow/ui/MainWindowLink.h"

#include "link/LinkHooks.h"
#include "link/SendRequest.h"
#include "mainwindow/ui/ServerAnswers.h"
#include "mainwindow/ui/TForm1.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QStatusBar>

namespace qdm {

void ConnectLinkToMainWindow(TForm1 &form)
{
    // A guarded pointer: once the form is destroyed, the timer and status-bar hooks do nothing.
    QPointer<TForm1> f(&form);
    LinkHooks hooks;
    hooks.currentCursor = [] {
        const QCursor *c = QApplication::overrideCursor();
        // With no override cursor set, the arrow is reported.
        return c ? static_cast<int>(c->shape()) : static_cast<int>(Qt::ArrowCursor);
    };
    hooks.setCursor = [](int cursor) {
        // Unwinds the whole override stack, so at most one override remains. Asking for the arrow
        // leaves none at all.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        if (cursor != Qt::ArrowCursor)
            QApplication::setOverrideCursor(QCursor(static_cast<Qt::CursorShape>(cursor)));
    };
    hooks.stopTimeOutTimer = [f] {
        if (f)
            f->TimeOutTimer->stop();
    };
    hooks.startTimeOutTimer = [f] {
        if (f)
            f->TimeOutTimer->start(); // a fresh interval after every exchange
    };
    hooks.redrawStatusBar = [f] {
        if (f)
            f->StatusBar1->repaint();
    };
    SetLinkHooks(std::move(hooks));

    AnswerHooks().SendRequest = [](const std::string &request, char kind,
                                   const std::string &context, const std::string &credentials,
                                   const std::string &header, const std::string &dir) {
        std::string answer;
        // `SendRequest` writes the reply into `answer`, which is then returned as the hook's
        // result.
        SendRequest(request, kind, context, credentials, header, dir, answer);
        return answer;
    };
    SetAnswerProcessor([](const std::string &command, const std::string &answer, char kind,
                          const std::string &context, QObject *sender) {
        ProcessServerAnswer(command, answer, kind, context, sender);
    });
    InstallLink();
}

void DisconnectLink()
{
    SetLinkHooks({});
    AnswerHooks().SendRequest = {};
    SetAnswerProcessor({});
}

} // namespace qdm
