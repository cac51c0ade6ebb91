/*
 * Turns the questions in a server answer into labels and input controls on a form page's questions
 * panel, and collects their values back into the page's request. `ShowQuestions` makes a control
 * for each question read by `ReadQuestions` and filters its focus and key events: Enter asks for a
 * reload, and Down or opening a lookup combo switches to the lookup form's page. `AddFormButtons`
 * fills a page's custom panel with the "?" switch and the argument buttons; `BuildModeKey` turns
 * the checked argument button into the session's mode key, and `BuildQuestionAnswers` composes the
 * request from the controls' values. The object registers with the dispatcher and the pages when
 * constructed and unregisters when destroyed.
 */
#include "mainwindow/ui/QuestionsPanel.h"

#include "core/DebugLog.h"
#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "link/RequestText.h"
#include "mainwindow/Questions.h"
#include "mainwindow/ui/FormControls.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "pages/AnswerDispatcher.h"
#include "pages/OpenPages.h"
#include "settings/OptionsHeader.h"
#include "settings/UserSettingsFile.h"
#include "widgets/CommandActions.h"
#include "widgets/ControlSearch.h"
#include "widgets/OwnedControls.h"
#include "widgets/ScreenFonts.h"
#include "widgets/TMyListBox.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace qdm {
namespace {

// Width of lookup and choice combos when they are made.
constexpr int kDefaultComboWidth = 145;
// Width of an edit whose question is neither Short nor Sized.
constexpr int kDefaultEditWidth = 121;
// Upper limit `ComboBoxChange` puts on a combo's width.
constexpr int kMaxComboWidth = 600;

// The combo of a "Q-A:" question: opening its list opens the lookup form.
class LookupCombo : public QuestionCombo {
public:
    // Form, the lookup form's name, is stored as the combo's hint; `ComboBoxDropDown` reads it
    // back with `QuestionHint`.
    LookupCombo(QuestionsPanel &Questions, const std::string &Form, QWidget *Parent)
        : QuestionCombo(Form, Parent), m_questions(Questions)
    {
        // Editable, so the combo has a line edit whose typing `MakeControl` connects to
        // `ComboBoxChange`.
        setEditable(true);
    }
    // The list itself is never shown; opening it goes to the lookup form instead.
    void showPopup() override { m_questions.ComboBoxDropDown(this); }

private:
    // Held by reference, so the questions panel object must outlive its combos.
    QuestionsPanel &m_questions;
};

// The "?" button of a page: it shows and hides the questions.
class QuestionsSwitchButton : public QToolButton {
public:
    using QToolButton::QToolButton;
};

// The input control an event of W belongs to (an editable combo's edit
// belongs to its combo).
QWidget *InputControl(QObject *W)
{
    // Key events of an editable combo arrive at its line edit; mapping them to the combo lets
    // `eventFilter` recognise a LookupCombo.
    auto *w = qobject_cast<QWidget *>(W);
    if (w && qobject_cast<QComboBox *>(w->parentWidget()))
        return w->parentWidget();
    return w;
}

QComboBox *NewCombo(QWidget *Panel, const Question &Q)
{
    // Items are added in order, so `currentIndex` matches the index that `ChoiceAnswer` and
    // `YesNoAnswer` receive.
    auto *combo = new QuestionCombo(Q.Hint, Panel);
    for (const std::string &item : Q.Items)
        combo->addItem(WinToQString(item));
    return combo;
}

QLineEdit *NewEdit(QWidget *Panel, const Question &Q, const QFont &Font)
{
    auto *edit = new QuestionEdit(Q.Hint, Panel);
    // A "·" or a line break would split the page's request.
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[^\\x{00B7}\\r\\n]*")), edit));
    // A MaxLength of 0 or less keeps the edit's default limit.
    if (Q.MaxLength > 0)
        edit->setMaxLength(Q.MaxLength);
    edit->setText(WinToQString(Q.Text));
    // The width of "W" is the unit: Short gives 15 units plus 20, and Sized gives up to 20 units
    // plus 20; with w = 8, a MaxLength of 6 gives 68 and a MaxLength of 40 gives 180.
    const int w = TextWidthForFont(Font, "W");
    int width = kDefaultEditWidth;
    if (Q.Kind == QuestionKind::Short)
        width = 15 * w + 20;
    else if (Q.Kind == QuestionKind::Sized)
        width = w * std::min(Q.MaxLength, 20) + 20;
    edit->resize(width, edit->sizeHint().height());
    // Password answers are masked by echo mode and a style sheet.
    if (Q.Password) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: 36;")); // "$"
    }
    return edit;
}

} // namespace

QuestionsPanel::QuestionsPanel(TForm1 &Form, AnswerDispatcher &Dispatcher, FormPages &Pages,
                               QObject *parent)
    : QObject(parent), m_form(Form), m_dispatcher(Dispatcher), m_pages(Pages),
      m_session(Dispatcher.session())
{
    // The dispatcher and the pages call back into this object until the destructor clears both
    // registrations.
    Dispatcher.SetQuestions(this);
    Pages.SetFormButtons(this);
    connect(&Dispatcher, &AnswerDispatcher::QuestionsArrived, this, &QuestionsPanel::ShowQuestions);
    // A closed page and cleared questions both empty the page's panel.
    connect(&Pages.Model(), &OpenPages::PageClosed, this, &QuestionsPanel::EmptyPanel);
    connect(&Pages.Model(), &OpenPages::QuestionsCleared, this, &QuestionsPanel::EmptyPanel);
}

QuestionsPanel::~QuestionsPanel()
{
    m_dispatcher.SetQuestions(nullptr);
    m_pages.SetFormButtons(nullptr);
}

// A closed page's panel is emptied (`CloseFormPage`), and a page whose form
// is asked for anew from the catalogue.
void QuestionsPanel::EmptyPanel(int Index)
{
    // An unknown index, or a page without a questions panel, is ignored.
    TMyTabSheet *sheet = m_pages.SheetOf(Index);
    if (QWidget *panel = sheet ? sheet->Parts().QuestionsPanel : nullptr)
        FreeOwnedComponents(panel);
}

void QuestionsPanel::ShowQuestions(int Index, const std::string &Head, Asker Who)
{
    TMyTabSheet *sheet = m_pages.SheetOf(Index);
    QWidget *panel = sheet ? sheet->Parts().QuestionsPanel : nullptr;
    if (!panel)
        return;
    OpenPages &pages = m_pages.Model();
    // A head beginning with "Q-" marks the page's questions as shown; a YesNo question marks it
    // again inside the loop.
    if (Head.compare(0, 2, "Q-") == 0)
        pages.SetQuestionsShown(Index, true);
    // The same fixed trace lines are logged for every answer.
    for (const char *line : {"Pos(Q-Y: Rpl) > 0", "Before Q-A", "Before Q-M", "Before Q-?",
                             "Before Q-R:", "Before Q-S:"})
        DebugLog(line);
    // The answer's controls are added to those of earlier answers, which
    // keep their values until the panel is emptied (the page closed, the
    // "?" button): the page's request then carries the answers of each
    // step of the form's questions.
    for (const Question &q : ReadQuestions(Head)) {
        const bool text = q.Kind == QuestionKind::Text;
        const bool sized = q.Kind == QuestionKind::Sized;
        if (text)
            DebugLog("Before TSpeedButton.Create(Panel)");
        else if (sized)
            DebugLog("Before TSpeedButton.Create(Panel);");
        // A label is added only when the question has one, before its control.
        if (q.HasLabel)
            AddLabel(panel, q);
        if (text)
            DebugLog("with SpeedButton");
        if (text || sized)
            DebugLog(text ? "Before TEdit.Create(Panel);" : "Before TEdit.Create(Panel)");
        QWidget *control = MakeControl(panel, q);
        // The panel is reflowed after each control is added.
        FlowLayout(panel, true, 5);
        if (q.Kind == QuestionKind::YesNo)
            pages.SetQuestionsShown(Index, true);
        // Focus moves only for answers the user asked for, and only while the panel is visible;
        // with several questions, the last control ends up focused.
        if (Who == Asker::User && panel->isVisible())
            control->setFocus();
    }
}

void QuestionsPanel::AddLabel(QWidget *Panel, const Question &Q)
{
    // A flat tool button with no focus, so the label is not a Tab stop.
    auto *label = new QToolButton(Panel);
    label->setAutoRaise(true);
    label->setFocusPolicy(Qt::NoFocus);
    label->setText(WinToQString(Q.Label));
    // Sized questions get 20 pixels of margin, all others 10.
    const int extra = Q.Kind == QuestionKind::Sized ? 20 : 10;
    // Measured in the label's own font (the page's form font, which may be
    // larger than the window's), or its text is cut.
    label->resize(TextWidthForFont(label->font(), Q.Label) + extra, label->sizeHint().height());
    label->show();
}

QWidget *QuestionsPanel::MakeControl(QWidget *Panel, const Question &Q)
{
    QWidget *control = nullptr;
    // Lookup makes a LookupCombo; YesNo and Choice make a plain combo; every other kind makes an
    // edit.
    if (Q.Kind == QuestionKind::Lookup) {
        auto *combo = new LookupCombo(*this, Q.Hint, Panel);
        // Typing into a lookup combo resizes it and refreshes the page, just as choosing an item
        // in a plain combo does.
        connect(combo->lineEdit(), &QLineEdit::textEdited, this,
                [this, combo] { ComboBoxChange(combo); });
        combo->resize(kDefaultComboWidth, combo->sizeHint().height());
        control = combo;
    } else if (Q.Kind == QuestionKind::YesNo || Q.Kind == QuestionKind::Choice) {
        QComboBox *combo = NewCombo(Panel, Q);
        // YesNo combos fit the width of both words plus 30; Choice combos start at the default
        // width.
        const int width = Q.Kind == QuestionKind::YesNo
                              ? TextWidthForFont(m_form.font(), "ДаНет"_w) + 30
                              : kDefaultComboWidth;
        combo->resize(width, combo->sizeHint().height());
        connect(combo, &QComboBox::activated, this, [this, combo] { ComboBoxChange(combo); });
        control = combo;
    } else {
        control = NewEdit(Panel, Q, m_form.font());
    }
    // Each control gets the focus and key filter before it is shown.
    Watch(control);
    control->show();
    return control;
}

void QuestionsPanel::Watch(QWidget *Control)
{
    Control->installEventFilter(this);
    // An editable combo's line edit receives the keys, so it is filtered as well.
    if (auto *combo = qobject_cast<QComboBox *>(Control); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
}

bool QuestionsPanel::eventFilter(QObject *Watched, QEvent *Event)
{
    // Focus entering any watched control notes input in the session; the event still passes on.
    if (Event->type() == QEvent::FocusIn) {
        m_session.NoteInputEntered(); // `EnteringControl`
        return false;
    }
    if (Event->type() != QEvent::KeyPress)
        return false;
    QWidget *control = InputControl(Watched);
    const int key = static_cast<QKeyEvent *>(Event)->key();
    // Enter in any question control asks for a reload and is not consumed.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        EditKeyDown(control);
    } else if (key == Qt::Key_Down) {
        // Down on a lookup combo opens the lookup form and is consumed, so the combo does not step
        // to another item.
        if (auto *lookup = dynamic_cast<LookupCombo *>(control)) {
            ComboBoxDropDown(lookup); // `ComboBoxKeyDown`
            return true;
        }
    }
    return false;
}

bool QuestionsPanel::HoldsFocus() const
{
    const TMyTabSheet *page = m_pages.ActiveSheet();
    const QWidget *panel = page ? page->Parts().QuestionsPanel.data() : nullptr;
    const QWidget *focus = QApplication::focusWidget();
    // True only when the focused widget lies inside the active page's questions panel.
    return panel && focus && panel->isAncestorOf(focus);
}

void QuestionsPanel::MarkActivePageStale(const char *Stamp)
{
    OpenPages &pages = m_pages.Model();
    // Without a current page, nothing is stamped.
    if (pages.Current())
        pages.SetStamp(pages.CurrentIndex(), Stamp);
}

void QuestionsPanel::ComboBoxChange(QComboBox *Combo)
{
    // Width is the text width plus 30, capped at 600: text 200 wide gives 230, and text 700 wide
    // gives 600.
    const int width = TextWidthForFont(m_form.font(), QStringToWin(Combo->currentText())) + 30;
    Combo->resize(std::min(width, kMaxComboWidth), Combo->height());
    FlowLayout(Combo->parentWidget(), false, 5);
    // The stamp "0" is set on the current page before the forms are refreshed.
    MarkActivePageStale("0");
    m_dispatcher.RefreshFormsSoon();
}

void QuestionsPanel::EditKeyDown(QWidget *)
{
    emit ReloadRequested(false, true);
}

void QuestionsPanel::ComboBoxDropDown(QComboBox *Combo)
{
    // The trace button is unchecked before switching to the lookup page.
    m_form.Actions()[Command::TraceButton]->setChecked(false);
    MarkActivePageStale("");
    // Only the combo's text before its first space goes to `SelectAccountWhenFilled`.
    m_dispatcher.Pages().SelectAccountWhenFilled(
        TextBefore(QStringToWin(Combo->currentText()), " "));
    // The hint holds the lookup form's name; the session maps it to the caption by which the open
    // page is found.
    const std::string form = TrimCopy(QuestionHint(Combo));
    const std::string caption = m_session.FormCaptionByName(form);
    OpenPages &pages = m_pages.Model();
    const int found = pages.IndexOf(caption);
    // A lookup page that is not open, or not shown, is requested from the server; an open one
    // becomes current and records the caption to return to.
    if (found < 0 || !pages.At(found).Shown) {
        // A closed lookup page is asked for anew, which shows it again.
        ChooseFormArgs(m_session, {});
        const LinkReply reply =
            m_dispatcher.Requests().Send({"R " + form, 'R', "F", HeaderKind::Form, {}});
        m_dispatcher.ProcessServerAnswer(reply, 'R', "TabSheet", Asker::User);
    } else {
        pages.SetReturnCaption(found, pages.CurrentCaption());
        pages.SetCurrent(found);
        m_dispatcher.RefreshFormSheet(found);
        m_dispatcher.RefreshForms();
    }
    // The lookup page shown: the line chosen in its list fills the combo.
    const int lookup = pages.IndexOf(caption);
    TMyTabSheet *sheet =
        lookup >= 0 && lookup == pages.CurrentIndex() ? m_pages.SheetOf(lookup) : nullptr;
    TMyListBox *list = sheet ? sheet->Parts().List.data() : nullptr;
    if (!list)
        return;
    list->SetSourceControl(Combo);
    list->setFocus();
}

void QuestionsPanel::AddFormButtons(TMyTabSheet *Page, QWidget *CustomPanel,
                                    const std::string &FormName)
{
    // The "?" switch is recognised by its type, so each custom panel gets at most one.
    const bool hasSwitch = [CustomPanel] {
        for (QWidget *w : ChildWidgets(CustomPanel))
            if (dynamic_cast<QuestionsSwitchButton *>(w))
                return true;
        return false;
    }();
    if (!hasSwitch) {
        auto *ask = new QuestionsSwitchButton(CustomPanel);
        ask->setObjectName(QStringLiteral("FormQuestionsSwitchButton"));
        ask->setAutoRaise(true);
        ask->setText(QStringLiteral("?"));
        ask->setToolTip(QStringLiteral("msOpenFormQuestions"));
        ask->resize(TextWidthForFont(m_form.font(), "?") + 15, ask->sizeHint().height());
        connect(ask, &QToolButton::clicked, this,
                [this, Page] { QuestionsSwitchButtonClick(Page); });
        ask->show();
    }
    // One button group per custom panel; a QButtonGroup is exclusive by default, so at most one
    // argument button stays checked.
    auto *group = CustomPanel->findChild<QButtonGroup *>();
    if (!group)
        group = new QButtonGroup(CustomPanel);
    // The rows the user saved for the form on the options window's tab
    // "Аргументы" (the grid there is left alone); like that grid, a form
    // without rows has one empty row.
    std::vector<ArgumentRow> rows = FormName.empty()
                                        ? std::vector<ArgumentRow>{}
                                        : LoadArguments(UserIniPath(m_session), FormName);
    if (rows.empty())
        rows.push_back(EmptyArgumentRow());
    for (const ArgumentRow &row : rows) {
        const QString caption = WinToQString(row.Name);
        // Any tool button already carrying the row's name as its text counts as present, so
        // repeated calls add no duplicates.
        bool present = false;
        for (QWidget *w : ChildWidgets(CustomPanel))
            if (auto *b = qobject_cast<QToolButton *>(w); b && b->text() == caption)
                present = true;
        if (present)
            continue;
        auto *button = new ArgumentButton(ArgumentButtonHint(row), CustomPanel);
        button->setAutoRaise(true);
        button->setCheckable(true);
        button->setText(caption);
        button->setToolTip(WinToQString(button->Hint()));
        button->resize(TextWidthForFont(m_form.font(), row.Name) + 10, button->sizeHint().height());
        group->addButton(button);
        // Keeps a button checked if it already is, otherwise it is checked when the row says it
        // starts pressed.
        button->setChecked(ArgumentPressedAtStart(row) || button->isChecked());
        connect(button, &QToolButton::clicked, this, [this, Page] { ArgumentButtonClick(Page); });
        button->show();
    }
}

void QuestionsPanel::ArgumentButtonClick(TMyTabSheet *Page)
{
    // The page's stamp is cleared before the active page is refreshed.
    if (Page)
        Page->SetPageStamp("");
    m_dispatcher.RefreshActivePage();
}

void QuestionsPanel::QuestionsSwitchButtonClick(TMyTabSheet *Page)
{
    QWidget *questions = Page ? Page->Parts().QuestionsPanel : nullptr;
    if (!questions)
        return;
    OpenPages &pages = m_pages.Model();
    // Toggles the shown state; hiding stops here and leaves the controls in place.
    pages.SetQuestionsShown(Page->Index(), !Page->Page().QuestionsShown);
    if (!Page->Page().QuestionsShown)
        return;
    // The form is asked again without its answers, so it asks its questions.
    Page->SetRequest(RequestWithoutAnswers(Page->Request()));
    // The old controls are freed before the reload, so the new answer's controls are not added
    // after them.
    FreeOwnedComponents(questions);
    emit ReloadRequested(true, false);
}

void QuestionsPanel::BuildModeKey(int Page)
{
    // The data stamp is forgotten and the mode key reset first; the first checked argument button
    // in child order then sets the key, and with none checked, `NoModeKey` stays.
    ForgetDataStamp(m_session);
    ChooseModeKey(m_session, NoModeKey());
    TMyTabSheet *sheet = m_pages.SheetOf(Page);
    for (QWidget *w : ChildWidgets(sheet ? sheet->Parts().CustomPanel : nullptr)) {
        if (auto *b = dynamic_cast<ArgumentButton *>(w); b && b->isChecked()) {
            ChooseModeKey(m_session, ModeKeyOfHint(b->Hint()));
            return;
        }
    }
}

std::optional<std::string> QuestionsPanel::BuildQuestionAnswers(int Page)
{
    TMyTabSheet *sheet = m_pages.SheetOf(Page);
    QWidget *panel = sheet ? sheet->Parts().QuestionsPanel : nullptr;
    // A page without a questions panel gives an empty string, not nullopt.
    if (!panel)
        return std::string();
    std::vector<std::string> answers;
    // Answers follow the panel's child order; labels are neither edits nor combos and add nothing.
    for (QWidget *w : ChildWidgets(panel)) {
        const std::string hint = QuestionHint(w);
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            const std::string text = QStringToWin(edit->text());
            // Only "Q-R:" answers are trimmed; other edits are sent as typed.
            answers.push_back(hint == "Q-R:" ? TrimCopy(text) : text);
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // "Q-M:" combos answer with the chosen index, "Q-Y:" combos with yes or no, and every
            // other combo, the lookups included, with its text.
            if (hint == "Q-M:")
                answers.push_back(ChoiceAnswer(combo->currentIndex()));
            else if (hint == "Q-Y:")
                answers.push_back(YesNoAnswer(combo->currentIndex()));
            else
                answers.push_back(LookupAnswer(QStringToWin(combo->currentText())));
        }
    }
    std::optional<std::string> request =
        ComposeQuestionAnswers(sheet->Request(), sheet->FormName(), answers);
    // When the answers cannot be composed, an error box is shown and nullopt is passed back to the
    // caller.
    if (!request)
        m_session.Dialogs().ShowErrorBox(UnsendableAnswerMessage());
    return request;
}

} // namespace qdm
