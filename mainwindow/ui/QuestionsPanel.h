// The questions panel of a form page, its mode key and its argument and "?"
// buttons.
//
// The questions step (`ShowQuestions`, joined to the dispatcher's
// `QuestionsArrived`) makes one labelled input control per question of an
// answer (mainwindow/Questions.h) on the page's "QuestionsPanel"; a later
// answer with questions replaces them, so each answer travels once. The
// page's next request carries the controls' answers (`BuildQuestionAnswers`)
// and the mode key of its pressed argument button (`BuildModeKey`). A change
// in a combo marks the page stale for the deferred refresh; Enter in a
// question asks for the page at once (`ReloadRequested`).
#pragma once

#include "mainwindow/ui/FormPagePanelParts.h"

#include <QObject>
#include <string>

class QComboBox;
class QWidget;

namespace qdm {

class Session;
class TForm1;
struct Question;

class QuestionsPanel : public QObject, public QuestionsPanelPart {
    Q_OBJECT
public:
    explicit QuestionsPanel(TForm1 &Form, QObject *parent = nullptr);

    void AddFormButtons(TMyTabSheet *Page, QWidget *CustomPanel,
                        const std::string &FormName) override;
    void BuildModeKey(TMyTabSheet *Page) override;
    std::optional<std::string> BuildQuestionAnswers(TMyTabSheet *Page) override;

    // The questions step: Head is the first 200 characters of the page's
    // answer; with a Sender the new controls take the focus.
    void ShowQuestions(TMyTabSheet *Page, const std::string &Head, QObject *Sender);

    // The keyboard is in a question of the active page (Enter sends the
    // page's answers there, not the page's Enter command).
    bool HoldsFocus() const;

    // The handlers of the controls and buttons.
    void ComboBoxChange(QComboBox *Combo);
    void ComboBoxDropDown(QComboBox *Combo);
    void EditKeyDown(QWidget *Control);
    void ArgumentButtonClick(QWidget *Button);
    void QuestionsSwitchButtonClick(QWidget *Button);

signals:
    // The active page is to be asked for again (`TForm1.BceButtonClick`),
    // then the stale pages (`RefreshForms`) when RefreshOthers.
    void ReloadRequested(QObject *Sender, bool RefreshOthers);

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QWidget *MakeControl(QWidget *Panel, const Question &Q);
    void AddLabel(QWidget *Panel, const Question &Q);
    void Watch(QWidget *Control);
    void MarkActivePageStale(const char *Stamp);

    TForm1 &m_form;
    Session &m_session;
};

} // namespace qdm
