// What the user does with the list of a form page (`TMyListBox`):
//
// * a click on a line (`ListBoxClick`) builds the page's function buttons
//   from the form's command lines for that line, tells the server which
//   line was chosen, asks whether the line's first word is an account and
//   then shows the account editor, and shows a "DIR " command's directory in
//   the side preview;
// * a double click, Enter or Space (`ListBoxDblClick`) chooses the line: a
//   lookup list fills the combo or the entry grid it was opened for, a
//   request list sends the line, a plain list presses Enter on its page;
// * a function button (`FunctionButtonClick`) hands its key to the main
//   window's key map a moment later (`MainKeyMap::DeferKey`);
// * the account editor of a line announces every change of "EditN1" and
//   "EditN2" (`AccountEditChanged`): the tool bar's account hints follow;
// * the page's reload (`BceButtonClick`) and the server forms list (`N5Click`).
//
// The lists and their pages come from the pages' view (`FormPages`), what
// they show from its model; requests go through the dispatcher.
#pragma once

#include <QObject>
#include <QPointer>
#include <string>

class QAbstractButton;
class QString;
class QWidget;

namespace qdm {

class AnswerDispatcher;
class FormPages;
class PreviewPanel;
class Session;
class MainKeyMap;
class SoftCommandRunner;
class TForm1;
class TMultiline;
class TMyListBox;
class TMyTabSheet;
struct AccountAnswer;

class FormListActions : public QObject {
    Q_OBJECT
public:
    // Joins the lists of the sheets the pages' view makes, and the
    // dispatcher's filled lists (`ListBoxClick`).
    FormListActions(TForm1 &Form, AnswerDispatcher &Dispatcher, FormPages &Pages,
                    PreviewPanel &Preview, QObject *parent = nullptr);
    // The runner of the soft commands that function buttons of slots 15..19
    // run.
    void SetSoftCommandRunner(SoftCommandRunner *Runner) { m_runner = Runner; }
    // The key map that takes the deferred keys of the function buttons.
    void SetKeyMap(MainKeyMap *Keys) { m_keys = Keys; }

    // Joins a new form list's click, double click and key signals.
    void AttachList(TMyListBox *List);

    void ListBoxClick(TMyListBox *List);
    // The same on the list of page Index of the pages.
    void ClickSelectedLineOfPage(int Index);
    // FromEnter: the key map has already run the page's Enter command, so a
    // plain list does not press Enter again.
    void ListBoxDblClick(TMyListBox *List, bool FromEnter = false);
    void ListBoxKeyDown(TMyListBox *List, int QtKey, Qt::KeyboardModifiers Shift);
    void ListBoxKeyPress(TMyListBox *List, const QString &Text);
    void FunctionButtonClick(QAbstractButton *Button);
    // The active page asked for again; WithoutAnswers (the questions' "?"
    // button): the form anew, without the answers of its questions.
    void BceButtonClick(bool WithoutAnswers = false);
    void N5Click();

signals:
    // The text of the account editor's "EditN1" or "EditN2" changed.
    void AccountEditChanged(QWidget *Edit);

protected:
    // An edit of the account editor entered: `EditorEntered`.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void MakeFunctionButtons(TMyListBox *List, QWidget *CustomPanel, int Row);
    void QueryAccount(const std::string &Line, QWidget *FunctionPanel);
    void MakeAccountEditor(QWidget *FunctionPanel, const std::string &X, const AccountAnswer &A);
    void FillGrid(TMultiline *Grid, const TMyTabSheet *ListPage, const std::string &Value);
    std::string LocalAddress();
    // The sheet List is on; none for a list of no page.
    TMyTabSheet *SheetOf(const TMyListBox *List) const;

    TForm1 &m_form;
    AnswerDispatcher &m_dispatcher;
    FormPages &m_pages;
    Session &m_session;
    PreviewPanel &m_preview;
    SoftCommandRunner *m_runner = nullptr;
    MainKeyMap *m_keys = nullptr;
    std::string m_localAddress;
};

} // namespace qdm
