// The main window with the journal for the window benchmarks, shown at its
// design size, every request answered with an empty journal; `Show` hands
// it a journal answer as the dispatcher does.
#pragma once

#include "AnsweringLink.h"
#include "app/WindowPlacement.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "journal/ui/JournalWindows.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"
#include "tests/ui/MainWindowParts.h"
#include "widgets/CommandActions.h"

#include <QApplication>
#include <QTableView>
#include <string>

namespace qdm::bench {

struct JournalWindow {
    Session S;
    AnsweringLink link{S, "OK\r\n"}; // every request: an empty journal
    CommandActions commands;
    test::MainWindowParts main{S, link, commands};
    TForm1 &form = main.form;
    JournalWindows journal{S, link, commands, main.dispatcher};

    JournalWindow()
    {
        S.Credentials = "REG·1·"_w;
        S.OptionsHeader = "600A2L@@";
        PlaceJournalWindows(form, journal);
        form.resize(1120, 740);
        form.show();
        QApplication::processEvents();
    }
    void Show(const std::string &answer)
    {
        main.dispatcher.ProcessServerAnswer(S.Credentials + S.OptionsHeader + "·J O"_w, answer, 'J',
                                            "J");
        journal.Grid().View()->viewport()->repaint();
    }
};

} // namespace qdm::bench
