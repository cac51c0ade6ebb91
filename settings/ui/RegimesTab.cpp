/*
 * Builds the regimes tab. The constructor first makes one control per regime index. The column and
 * field builders then look those controls up by key and place them, so every control must exist
 * before any layout step runs. Each control writes into the session as the user changes it,
 * through `RegimeSwitch`, `CheckRegimeRadio` or `RegimeText`. `ShowValues` goes the other way: it
 * copies the session's values into every control with signals blocked, so showing a value never
 * writes it back.
 */
#include "settings/ui/RegimesTab.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "settings/RegimesFile.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace qdm {

namespace {

// Linear search over the regime keys: returns the index of the regime whose key equals Key, or -1
// when no key matches.
int IndexOf(const char *Key)
{
    for (int i = 0; i < RegimeCount(); ++i)
        if (std::string_view(RegimeKey(i)) == Key)
            return i;
    return -1;
}

} // namespace

RegimesTab::RegimesTab(Session &S, QWidget *parent) : QWidget(parent), m_session(S)
{
    setObjectName(QStringLiteral("TabSheet1"));
    // Position in `m_controls` equals the regime index, which is what lets `Control(i)` map back
    // to regime i.
    for (int i = 0; i < RegimeCount(); ++i)
        m_controls.push_back(MakeControl(i));
    auto *columns = new QHBoxLayout;
    columns->addWidget(SwitchesColumn(), 1);
    columns->addWidget(RefreshAndDirectoriesColumn(), 1);
    auto *page = new QVBoxLayout(this);
    page->addLayout(columns);
    page->addWidget(FieldsBlock());
    page->addStretch(1);
    // Fills the controls once the layout exists; the session's values are not shown before this
    // call.
    ShowValues();
}

QWidget *RegimesTab::MakeControl(int I)
{
    const QString name = QString::fromLatin1(RegimeKey(I));
    const QString caption = WinToQString(RegimeCaption(I));
    QWidget *w = nullptr;
    // Check boxes and radio buttons share one path, and the cast below picks the concrete class.
    switch (RegimeKindOf(I)) {
    case RegimeKind::CheckBox:
    case RegimeKind::RadioButton: {
        QAbstractButton *b = RegimeKindOf(I) == RegimeKind::CheckBox
                                 ? static_cast<QAbstractButton *>(new QCheckBox(caption, this))
                                 : new QRadioButton(caption, this);
        // For a radio button only the one being turned on reports, through `CheckRegimeRadio`; the
        // `toggled(false)` of the button that exclusivity turns off is ignored, so one click makes
        // one call. A check box's flag follows its state both ways.
        connect(b, &QAbstractButton::toggled, this, [this, I](bool on) {
            if (RegimeKindOf(I) == RegimeKind::RadioButton) {
                if (on)
                    CheckRegimeRadio(m_session, I);
            } else {
                *RegimeSwitch(m_session, I) = on;
            }
        });
        w = b;
        break;
    }
    case RegimeKind::LabeledEdit:
    case RegimeKind::Edit: {
        auto *e = new QLineEdit(this);
        // Each keystroke stores the whole text, converted with `QStringToWin`, into the regime's
        // string.
        connect(e, &QLineEdit::textChanged, this,
                [this, I](const QString &t) { *RegimeText(m_session, I) = QStringToWin(t); });
        w = e;
        break;
    }
    }
    // The object name is the regime key, so a control can be found by the same key the regime list
    // uses.
    w->setObjectName(name);
    return w;
}

QWidget *RegimesTab::SwitchesColumn()
{
    auto *box = new QWidget(this);
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    // The order of these keys is the order on screen, top to bottom.
    for (const char *key :
         {"SumsWithCommas", "SumsWithPoint", "SaveSourceDocument", "UseServerCache",
          "F7SafeOpeartion", "SafeDUVO", "PingBeforeRequestCheckBox", "ShowHTMLCheckBox",
          "ShowNCheckBox", "LongAccountNameChkBox"})
        l->addWidget(Control(IndexOf(key)));
    // Disabled, yet `ShowValues` still shows the session's value in it.
    Control(IndexOf("SaveSourceDocument"))->setEnabled(false);
    l->addStretch(1);
    return box;
}

QWidget *RegimesTab::RefreshAndDirectoriesColumn()
{
    auto *box = new QWidget(this);
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    auto *refresh = new QGroupBox(WinToQString("Автообновление"_w), box);
    refresh->setObjectName(QStringLiteral("RadioGroup3"));
    auto *radios = new QVBoxLayout(refresh);
    // `addWidget` reparents the three radio buttons into the group box, and Qt's auto-exclusivity
    // works among buttons of one parent, so these three exclude only each other.
    for (const char *key : {"AutoRefreshNo", "AutoRefreshActiveForm", "AutoRefreshAll"})
        radios->addWidget(Control(IndexOf(key)));
    l->addWidget(refresh);
    auto *label6 = new QLabel(WinToQString("Создавать директории автоматически"_w), box);
    label6->setObjectName(QStringLiteral("Label6"));
    label6->setWordWrap(true);
    l->addWidget(label6);
    for (const char *key : {"CheckBoxCreateDirSystemButtons", "CheckBoxCreateDirSoftButtons"})
        l->addWidget(Control(IndexOf(key)));
    l->addWidget(Control(IndexOf("CheckBoxUsePreviewBrowserWindow")));
    QWidget *programs = Control(IndexOf("EditListProgramsForSidePanel"));
    programs->setToolTip(QStringLiteral(
        "Coma delimetered list executable programs that result to display on the side panel"));
    l->addWidget(programs);
    l->addStretch(1);
    return box;
}

// The labelled edits: three with the label on the left, the directory with
// the label above.
QWidget *RegimesTab::FieldsBlock()
{
    auto *box = new QWidget(this);
    auto *l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    auto *form = new QFormLayout;
    for (const char *key :
         {"TimeoutValue", "LabeledEditAutoCloseForm", "LabeledEditMinOpenForms"}) {
        const int i = IndexOf(key);
        // The cast relies on these three regimes being edits made by `MakeControl`.
        auto *edit = static_cast<QLineEdit *>(Control(i));
        edit->setMaximumWidth(80);
        auto *label = new QLabel(WinToQString(RegimeCaption(i)), box);
        // The buddy lets the label's mnemonic move focus to its edit.
        label->setBuddy(edit);
        form->addRow(label, edit);
    }
    l->addLayout(form);
    const int dir = IndexOf("ClientFormsEdit");
    auto *dirLabel = new QLabel(WinToQString(RegimeCaption(dir)), box);
    dirLabel->setBuddy(Control(dir));
    l->addWidget(dirLabel);
    l->addWidget(Control(dir));
    return box;
}

void RegimesTab::ShowValues()
{
    for (int i = 0; i < RegimeCount(); ++i) {
        QWidget *w = Control(i);
        // Blocking signals keeps `setChecked`/`setText` from reaching the lambdas of
        // `MakeControl`, which would write the value back into the session or call
        // `CheckRegimeRadio`.
        const QSignalBlocker quiet(w);
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            // Radio buttons of one group: unchecking one needs the group's
            // exclusivity off for a moment (none may be on).
            const bool on = *RegimeSwitch(m_session, i);
            b->setAutoExclusive(false);
            b->setChecked(on);
            // Exclusivity comes back only for radio buttons, so check boxes stay independent. If
            // all three auto-refresh flags are false in the session, none of those buttons ends up
            // checked.
            b->setAutoExclusive(RegimeKindOf(i) == RegimeKind::RadioButton);
        } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            e->setText(WinToQString(*RegimeText(m_session, i)));
        }
    }
}

} // namespace qdm
