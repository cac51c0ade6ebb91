// The main window with the answer dispatcher, the pages and the pop-up
// answers it fills, and the pages' view, made in the program's order
// (app/Program.cpp) for the tests that drive them together.
#pragma once

#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"
#include "pages/PopupAnswerList.h"

namespace qdm::test {

struct MainWindowParts {
    MainWindowParts(Session &S, RequestLink &Link, CommandActions &Actions)
        : dispatcher(S, Link, pageModel, popupAnswers), form(S, Link, Actions, dispatcher),
          pages(form, dispatcher)
    {
    }

    OpenPages pageModel;
    PopupAnswerList popupAnswers;
    AnswerDispatcher dispatcher;
    TForm1 form;
    FormPages pages;
};

} // namespace qdm::test
