// The questions panel of a form page, its mode key and its argument and "?"
// buttons.
//
// The questions step (`ShowQuestions`, joined to the dispatcher's
// `QuestionsArrived`) makes one labelled input control per question of an
// answer (mainwindow/Questions.h) on the page's questions panel, which
// shows as the page says (`FormPage::QuestionsShown`); a later answer with
// questions adds its controls to them, and a closed page's panel (or the
// "?" button) empties it. The page's next request carries the answers of
// all its controls (`BuildQuestionAnswers`) and the mode key of its
// pressed argument button (`BuildModeKey`). A change in a combo marks the page stale for the
// deferred refresh; Enter in a question asks for the page at once
// (`ReloadRequested`).
#pragma once

#include "mainwindow/ui/FormPagePanelParts.h"
#include "pages/PageQuestions.h"

#include <QObject>
#include <string>

class QComboBox;
class QWidget;

namespace qdm {

class AnswerDispatcher;
class FormPages;
class Session;
class TForm1;
class TMyTabSheet;
enum class Asker;
struct Question;

class QuestionsPanel : public QObject, public QuestionsPanelPart, public PageQuestions {
    Q_OBJECT
public:
    // Joins the dispatcher's questions and the pages' form buttons.
    QuestionsPanel(TForm1 &Form, AnswerDispatcher &Dispatcher, FormPages &Pages,
                   QObject *parent = nullptr);
    ~QuestionsPanel() override;

    void AddFormButtons(TMyTabSheet *Page, QWidget *CustomPanel,
                        const std::string &FormName) override;
    void BuildModeKey(int Page) override;
    std::optional<std::string> BuildQuestionAnswers(int Page) override;

    // The questions step: Head is the first 200 characters of page Index's
    // answer; when the user asked, the new controls take the focus.
    void ShowQuestions(int Index, const std::string &Head, Asker Who);

    // The keyboard is in a question of the active page (Enter sends the
    // page's answers there, not the page's Enter command).
    bool HoldsFocus() const;

    // The handlers of the controls and buttons.
    void ComboBoxChange(QComboBox *Combo);
    void ComboBoxDropDown(QComboBox *Combo);
    void EditKeyDown(QWidget *Control);
    void ArgumentButtonClick(TMyTabSheet *Page);
    void QuestionsSwitchButtonClick(TMyTabSheet *Page);

signals:
    // The active page is to be asked for again (`TForm1.BceButtonClick`;
    // without its answers after the "?" button), then the stale pages
    // (`RefreshForms`) when RefreshOthers.
    void ReloadRequested(bool WithoutAnswers, bool RefreshOthers);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QWidget *MakeControl(QWidget *Panel, const Question &Q);
    void AddLabel(QWidget *Panel, const Question &Q);
    void Watch(QWidget *Control);
    void MarkActivePageStale(const char *Stamp);
    void EmptyPanel(int Index);

    TForm1 &m_form;
    AnswerDispatcher &m_dispatcher;
    FormPages &m_pages;
    Session &m_session;
};

} // namespace qdm
