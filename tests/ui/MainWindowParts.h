// The main window with the answer dispatcher, the pages and the pop-up
// answers it fills, and their windows, made in the program's order
// (app/Program.cpp) for the tests that drive them together.
#pragma once

#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/PopupAnswers.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"
#include "pages/PopupAnswerList.h"

namespace qdm::test {

struct MainWindowParts {
    MainWindowParts(Session &S, RequestLink &Link)
        : dispatcher(S, Link, pageModel, popupAnswers), form(S, Link, dispatcher),
          pages(form, dispatcher), popups(form, popupAnswers)
    {
    }

    OpenPages pageModel;
    PopupAnswerList popupAnswers;
    AnswerDispatcher dispatcher;
    TForm1 form;
    FormPages pages;
    PopupAnswers popups;
};

} // namespace qdm::test
