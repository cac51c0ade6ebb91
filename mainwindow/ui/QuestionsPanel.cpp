#include "mainwindow/ui/QuestionsPanel.h"

#include "core/DebugLog.h"
#include "core/Session.h"
#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "mainwindow/Questions.h"
#include "mainwindow/ui/AnswerDispatcher.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "settings/UserSettingsFile.h"
#include "widgets/CommandActions.h"
#include "widgets/ControlSearch.h"
#include "widgets/ControlTag.h"
#include "widgets/OwnedControls.h"
#include "widgets/ScreenFonts.h"
#include "widgets/TMyListBox.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace qdm {
namespace {

constexpr int kDefaultComboWidth = 145;
constexpr int kDefaultEditWidth = 121;
constexpr int kMaxComboWidth = 600;

// The combo of a "Q-A:" question: opening its list opens the lookup form.
class LookupCombo : public QComboBox {
public:
    LookupCombo(QuestionsPanel &Questions, QWidget *Parent)
        : QComboBox(Parent), m_questions(Questions)
    {
        setEditable(true);
    }
    void showPopup() override { m_questions.ComboBoxDropDown(this); }

private:
    QuestionsPanel &m_questions;
};

// The input control an event of W belongs to (an editable combo's edit
// belongs to its combo).
QWidget *InputControl(QObject *W)
{
    auto *w = qobject_cast<QWidget *>(W);
    if (w && qobject_cast<QComboBox *>(w->parentWidget()))
        return w->parentWidget();
    return w;
}

QComboBox *NewCombo(QWidget *Panel, const std::vector<std::string> &Items)
{
    auto *combo = new QComboBox(Panel);
    for (const std::string &item : Items)
        combo->addItem(WinToQString(item));
    return combo;
}

QLineEdit *NewEdit(QWidget *Panel, const Question &Q, const QFont &Font)
{
    auto *edit = new QLineEdit(Panel);
    // A "·" or a line break would split the page's request.
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[^\\x{00B7}\\r\\n]*")), edit));
    if (Q.MaxLength > 0)
        edit->setMaxLength(Q.MaxLength);
    edit->setText(WinToQString(Q.Text));
    const int w = TextWidthForFont(Font, "W");
    int width = kDefaultEditWidth;
    if (Q.Kind == QuestionKind::Short)
        width = 15 * w + 20;
    else if (Q.Kind == QuestionKind::Sized)
        width = w * std::min(Q.MaxLength, 20) + 20;
    edit->resize(width, edit->sizeHint().height());
    if (Q.Password) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: 36;")); // "$"
    }
    return edit;
}

} // namespace

QuestionsPanel::QuestionsPanel(TForm1 &Form, QObject *parent)
    : QObject(parent), m_form(Form), m_session(Form.session())
{
}

void QuestionsPanel::ShowQuestions(TMyTabSheet *Page, const std::string &Head, QObject *Sender)
{
    QWidget *panel = Page ? FindChildByName(Page, "QuestionsPanel") : nullptr;
    if (!panel)
        return;
    if (Head.compare(0, 2, "Q-") == 0)
        panel->show();
    for (const char *line : {"Pos(Q-Y: Rpl) > 0", "Before Q-A", "Before Q-M", "Before Q-?",
                             "Before Q-R:", "Before Q-S:"})
        DebugLog(line);
    const std::vector<Question> questions = ReadQuestions(Head);
    if (questions.empty())
        return;
    // The answer's questions take the place of earlier ones: each question
    // has one control, and its answer travels once.
    FreeOwnedComponents(panel);
    for (const Question &q : questions) {
        const bool text = q.Kind == QuestionKind::Text;
        const bool sized = q.Kind == QuestionKind::Sized;
        if (text)
            DebugLog("Before TSpeedButton.Create(Panel)");
        else if (sized)
            DebugLog("Before TSpeedButton.Create(Panel);");
        if (q.HasLabel)
            AddLabel(panel, q);
        if (text)
            DebugLog("with SpeedButton");
        if (text || sized)
            DebugLog(text ? "Before TEdit.Create(Panel);" : "Before TEdit.Create(Panel)");
        QWidget *control = MakeControl(panel, q);
        FlowLayout(panel, true, 5);
        if (q.Kind == QuestionKind::YesNo)
            panel->show();
        if (Sender && panel->isVisible())
            control->setFocus();
    }
}

void QuestionsPanel::AddLabel(QWidget *Panel, const Question &Q)
{
    auto *label = new QToolButton(Panel);
    label->setAutoRaise(true);
    label->setFocusPolicy(Qt::NoFocus);
    label->setText(WinToQString(Q.Label));
    const int extra = Q.Kind == QuestionKind::Sized ? 20 : 10;
    // Measured in the label's own font (the page's form font, which may be
    // larger than the window's), or its text is cut.
    label->resize(TextWidthForFont(label->font(), Q.Label) + extra, label->sizeHint().height());
    label->show();
}

QWidget *QuestionsPanel::MakeControl(QWidget *Panel, const Question &Q)
{
    QWidget *control = nullptr;
    if (Q.Kind == QuestionKind::Lookup) {
        auto *combo = new LookupCombo(*this, Panel);
        connect(combo->lineEdit(), &QLineEdit::textEdited, this,
                [this, combo] { ComboBoxChange(combo); });
        combo->resize(kDefaultComboWidth, combo->sizeHint().height());
        control = combo;
    } else if (Q.Kind == QuestionKind::YesNo || Q.Kind == QuestionKind::Choice) {
        QComboBox *combo = NewCombo(Panel, Q.Items);
        const int width = Q.Kind == QuestionKind::YesNo
                              ? TextWidthForFont(m_form.font(), "ДаНет"_w) + 30
                              : kDefaultComboWidth;
        combo->resize(width, combo->sizeHint().height());
        connect(combo, &QComboBox::activated, this, [this, combo] { ComboBoxChange(combo); });
        control = combo;
    } else {
        control = NewEdit(Panel, Q, m_form.font());
    }
    SetHint(control, Q.Hint);
    Watch(control);
    control->show();
    return control;
}

void QuestionsPanel::Watch(QWidget *Control)
{
    Control->installEventFilter(this);
    if (auto *combo = qobject_cast<QComboBox *>(Control); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
}

bool QuestionsPanel::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::FocusIn) {
        m_session.EditorEntered = true; // `EnteringControl`
        return false;
    }
    if (Event->type() != QEvent::KeyPress)
        return false;
    QWidget *control = InputControl(Watched);
    const int key = static_cast<QKeyEvent *>(Event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        EditKeyDown(control);
    } else if (key == Qt::Key_Down) {
        if (auto *lookup = dynamic_cast<LookupCombo *>(control)) {
            ComboBoxDropDown(lookup); // `ComboBoxKeyDown`
            return true;
        }
    }
    return false;
}

bool QuestionsPanel::HoldsFocus() const
{
    QWidget *page = m_form.Pages().ActivePage();
    const QWidget *panel = page ? FindChildByName(page, "QuestionsPanel") : nullptr;
    const QWidget *focus = QApplication::focusWidget();
    return panel && focus && panel->isAncestorOf(focus);
}

void QuestionsPanel::MarkActivePageStale(const char *Stamp)
{
    if (auto *page = qobject_cast<TMyTabSheet *>(m_form.Pages().ActivePage()))
        page->SetPageStamp(Stamp);
}

void QuestionsPanel::ComboBoxChange(QComboBox *Combo)
{
    const int width = TextWidthForFont(m_form.font(), QStringToWin(Combo->currentText())) + 30;
    Combo->resize(std::min(width, kMaxComboWidth), Combo->height());
    FlowLayout(Combo->parentWidget(), false, 5);
    MarkActivePageStale("0");
    m_form.Pages().RefreshFormsSoon();
}

void QuestionsPanel::EditKeyDown(QWidget *Control)
{
    emit ReloadRequested(Control, true);
}

void QuestionsPanel::ComboBoxDropDown(QComboBox *Combo)
{
    m_form.Actions()[Command::TraceButton]->setChecked(false);
    MarkActivePageStale("");
    m_session.AccountToSelect = TextBefore(QStringToWin(Combo->currentText()), " ");
    const std::string form = TrimCopy(HintOf(Combo));
    FormPages &pages = m_form.Pages();
    auto *page =
        qobject_cast<TMyTabSheet *>(pages.FindPageByCaption(m_session.FormCaptionByName(form)));
    if (!page || !page->TabVisible()) {
        // A closed lookup page is asked for anew, which shows it again.
        m_session.FormArgs.clear();
        const LinkReply reply =
            m_form.Dispatcher().Requests().Send({"R " + form, 'R', "F", HeaderKind::Form, {}});
        m_form.Dispatcher().ProcessServerAnswer(reply, 'R', "TabSheet", Combo);
        page = qobject_cast<TMyTabSheet *>(pages.ActivePage());
    } else {
        page->SetHelpKeyword(pages.ActiveCaption());
        pages.Activate(page);
        m_form.Dispatcher().RefreshFormSheet(Combo, page);
        if (auto *list = FindControlByClass<TMyListBox>(page))
            list->SetSourceControl(Combo);
        pages.RefreshForms();
    }
    if (auto *list = page ? FindControlByClass<TMyListBox>(page) : nullptr;
        list && list->SourceControl() == Combo)
        list->setFocus();
}

void QuestionsPanel::AddFormButtons(TMyTabSheet *Page, QWidget *CustomPanel,
                                    const std::string &FormName)
{
    if (!FindChildByName(CustomPanel, "FormQuestionsSwitchButton")) {
        auto *ask = new QToolButton(CustomPanel);
        ask->setObjectName(QStringLiteral("FormQuestionsSwitchButton"));
        ask->setAutoRaise(true);
        ask->setText(QStringLiteral("?"));
        SetHint(ask, "msOpenFormQuestions");
        ask->setToolTip(QStringLiteral("msOpenFormQuestions"));
        ask->resize(TextWidthForFont(m_form.font(), "?") + 15, ask->sizeHint().height());
        connect(ask, &QToolButton::clicked, this, [this, ask] { QuestionsSwitchButtonClick(ask); });
        ask->show();
    }
    auto *group = CustomPanel->findChild<QButtonGroup *>();
    if (!group)
        group = new QButtonGroup(CustomPanel);
    // The rows the user saved for the form on the options window's tab
    // "Аргументы" (the grid there is left alone).
    const std::vector<ArgumentRow> rows = FormName.empty()
                                              ? std::vector<ArgumentRow>{}
                                              : LoadArguments(UserIniPath(m_session), FormName);
    for (const ArgumentRow &row : rows) {
        const QString caption = WinToQString(row.Name);
        bool present = caption.isEmpty();
        for (QWidget *w : ChildWidgets(CustomPanel))
            if (auto *b = qobject_cast<QToolButton *>(w); b && b->text() == caption)
                present = true;
        if (present)
            continue;
        auto *button = new QToolButton(CustomPanel);
        button->setAutoRaise(true);
        button->setCheckable(true);
        button->setText(caption);
        SetHint(button, ArgumentButtonHint(row));
        button->setToolTip(WinToQString(ArgumentButtonHint(row)));
        button->resize(TextWidthForFont(m_form.font(), row.Name) + 10, button->sizeHint().height());
        group->addButton(button);
        button->setChecked(ArgumentPressedAtStart(row) || button->isChecked());
        connect(button, &QToolButton::clicked, this,
                [this, button] { ArgumentButtonClick(button); });
        button->show();
    }
}

void QuestionsPanel::ArgumentButtonClick(QWidget *Button)
{
    QWidget *panel = Button ? Button->parentWidget() : nullptr;
    if (auto *page = panel ? qobject_cast<TMyTabSheet *>(panel->parentWidget()) : nullptr)
        page->SetPageStamp("");
    m_form.Dispatcher().RefreshFormSheet(Button, m_form.Pages().ActivePage());
}

void QuestionsPanel::QuestionsSwitchButtonClick(QWidget *Button)
{
    QWidget *panel = Button ? Button->parentWidget() : nullptr;
    auto *page = panel ? qobject_cast<TMyTabSheet *>(panel->parentWidget()) : nullptr;
    QWidget *questions = page ? FindChildByName(page, "QuestionsPanel") : nullptr;
    if (!questions)
        return;
    questions->setVisible(questions->isHidden());
    if (questions->isHidden())
        return;
    // The form is asked again without its answers, so it asks its questions.
    page->SetRequest(RequestWithoutAnswers(page->Request()));
    FreeOwnedComponents(questions);
    emit ReloadRequested(Button, false);
}

void QuestionsPanel::BuildModeKey(TMyTabSheet *Page)
{
    m_session.DataStamp.clear();
    m_session.ModeKey = NoModeKey();
    for (QWidget *w : ChildWidgets(Page ? FindChildByName(Page, "CustomPanel") : nullptr)) {
        if (auto *b = qobject_cast<QToolButton *>(w); b && b->isChecked()) {
            m_session.ModeKey = ModeKeyOfHint(HintOf(b));
            return;
        }
    }
}

std::optional<std::string> QuestionsPanel::BuildQuestionAnswers(TMyTabSheet *Page)
{
    QWidget *panel = Page ? FindChildByName(Page, "QuestionsPanel") : nullptr;
    if (!panel)
        return std::string();
    std::vector<std::string> answers;
    for (QWidget *w : ChildWidgets(panel)) {
        const std::string hint = HintOf(w);
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            const std::string text = QStringToWin(edit->text());
            answers.push_back(hint == "Q-R:" ? TrimCopy(text) : text);
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            if (hint == "Q-M:")
                answers.push_back(ChoiceAnswer(combo->currentIndex()));
            else if (hint == "Q-Y:")
                answers.push_back(YesNoAnswer(combo->currentIndex()));
            else
                answers.push_back(LookupAnswer(QStringToWin(combo->currentText())));
        }
    }
    std::optional<std::string> request =
        ComposeQuestionAnswers(Page->Request(), Page->FormName(), answers);
    if (!request)
        m_session.Dialogs().ShowErrorBox(UnsendableAnswerMessage());
    return request;
}

} // namespace qdm
