// The form pages of the main window's page control `PageControl1`, as a
// view of the dispatcher's `OpenPages`: every page opened there gets its
// sheet (`TMyTabSheet`) and tab here, with its controls
// (`FormPageFactory`); the active tab follows `CurrentChanged` (a tab the
// user picks becomes the current page there first), and the journal page's
// tab, page 0, shows the journal's state. Nothing a page holds is kept here.
// The pin button shows the active page's `Pinned`.
//
// It also draws what the dispatcher announces about a page: the list's look
// and the form's buttons when the page is prepared for an answer, the node
// of the forms catalogue, and a list made while a new form is awaited.
//
// The program makes one after the main window (app/Program.cpp) and hands
// it to the windows that act on a page's controls.
#pragma once

#include "mainwindow/ui/FormPageFactory.h"

#include <QObject>
#include <QPointer>
#include <string>
#include <vector>

class QAction;
class QTabWidget;
class QWidget;

namespace qdm {

class AnswerDispatcher;
class OpenPages;
class QuestionsPanelPart;
class Session;
class TForm1;
class TMyTabSheet;

class FormPages : public QObject {
    Q_OBJECT
public:
    // Pages the dispatcher's model holds already get their sheets at once.
    // A child of Form.
    FormPages(TForm1 &Form, AnswerDispatcher &Dispatcher);

    OpenPages &Model() const { return m_model; }
    // The sheet that draws page Index of the model; none for none.
    TMyTabSheet *SheetOf(int Index) const;
    // The sheet of the active page; none while the journal page is active.
    TMyTabSheet *ActiveSheet() const;
    QTabWidget *PageControl() const { return m_pageControl; }
    // The makers of the sheets' controls (the side preview's part joins
    // there).
    FormPageFactory &Factory() { return m_factory; }
    // The "?" and argument buttons of a page's form (not owned); nullptr
    // none.
    void SetFormButtons(QuestionsPanelPart *Part) { m_formButtons = Part; }

    // The pin button shows whether the active page's form is pinned (the
    // page's pin, read again from the user's file): released for the
    // journal page, a page without a form name and the page of free
    // commands.
    void RefreshPinButton();
    // The journal page, page 0 of the page control.
    QWidget *JournalPage() const;

signals:
    // A sheet got its controls (its content is a form list or a text).
    void SheetMade(TMyTabSheet *Sheet);

private:
    void PageOpened(int Index);
    void CurrentChanged(int Index);
    void PageControlChanged(int TabIndex);
    void PagePrepared(int Index, const std::string &Name);
    void DrawJournalImage();

    Session &m_session;
    TForm1 &m_form;
    OpenPages &m_model;
    FormPageFactory m_factory;
    QuestionsPanelPart *m_formButtons = nullptr;
    // By the model's index.
    std::vector<QPointer<TMyTabSheet>> m_sheets;
    QPointer<QTabWidget> m_pageControl;
    QPointer<QAction> m_pinButton;
};

} // namespace qdm
