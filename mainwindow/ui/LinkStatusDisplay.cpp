/*
 * Wires the link's busy and status signals to the main window, and routes its problems and its
 * late-answer question through the session's dialogs.
 */
#include "mainwindow/ui/LinkStatusDisplay.h"

#include "core/Session.h"
#include "link/Link.h"
#include "mainwindow/ui/TForm1.h"

namespace qdm {

void ConnectLinkToMainWindow(Link &link, TForm1 &form)
{
    QObject::connect(&link, &Link::BusyChanged, &form, &TForm1::ShowBusy);
    QObject::connect(&link, &Link::LinkStatusChanged, &form, &TForm1::ShowLinkStatus);
    // The session is captured by reference in both callbacks, so it must outlive the link's use of
    // them.
    Session &S = form.session();
    QObject::connect(&link, &Link::ProblemFound, &form,
                     [&S](const UserMessage &Problem) { S.Dialogs().Show(Problem); });
    // Answers true only when the user picks Yes; closing the box gives the default No.
    link.SetLateAnswerQuestion([&S](const std::string &Question) {
        return S.Dialogs().Show(BoxKind::Information, {}, Question, BoxButtons::YesNo,
                                BoxAnswer::No) == BoxAnswer::Yes;
    });
}

} // namespace qdm
