#include "journal/ui/AccountEditor.h"

#include "core/TextPieces.h"
#include "core/Win1251.h"
#include "widgets/ScreenFonts.h"

#include <QFont>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>
#include <utility>

namespace qdm {

namespace {

// An edit of an account editor: it knows its editor, so the commands ask the
// focused control which editor it belongs to.
class AccountEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    QPointer<AccountEditor> editor;
};

struct EditLayout {
    const char *name;
    const std::string &text;
    int maxLength;
    int extra;
    bool changes;
};

AccountEdit *MakeEdit(QWidget &Panel, const QFont &Font, const EditLayout &L, bool Grey)
{
    auto *edit = new AccountEdit(&Panel);
    edit->setObjectName(QString::fromLatin1(L.name));
    // The limit is for what the user types: a longer text of the server
    // stays whole, or a rename built from it would cut the account.
    const QString text = WinToQString(L.text);
    edit->setMaxLength(std::max(L.maxLength, static_cast<int>(text.size())));
    edit->setText(text);
    edit->resize(TextWidthForFont(Font, L.text) + L.extra, edit->sizeHint().height());
    if (Grey)
        edit->setBackgroundRole(QPalette::Button);
    edit->setAutoFillBackground(Grey);
    edit->setReadOnly(!L.changes);
    edit->hide();
    return edit;
}

} // namespace

AccountEditor::AccountEditor(QLineEdit &Owner, std::string Clicked, bool Deletable)
    : QObject(&Owner), m_clicked(TrimCopy(Clicked)), m_deletable(Deletable)
{
}

AccountEditor *AccountEditor::Make(QWidget &Panel, const QFont &Font, const std::string &Clicked,
                                   const std::string &Parent, const std::string &Title,
                                   bool Deletable)
{
    auto *label = new QToolButton(&Panel);
    label->setAutoRaise(true);
    label->setFocusPolicy(Qt::NoFocus);
    const std::string caption = "Введите субсчет счета "_w;
    label->setText(WinToQString(caption));
    // The caption's width + 5 leaves no room for the button's own margins,
    // which would cut the caption at both ends: the button is at least as
    // wide as it needs.
    label->resize(std::max(TextWidthForFont(Font, caption) + 5, label->sizeHint().width()),
                  label->sizeHint().height());
    label->hide();

    AccountEdit *n0 = MakeEdit(Panel, Font, {"EditN0", Parent, 9, 20, false}, true);
    AccountEdit *n1 = MakeEdit(Panel, Font, {"EditN1", Clicked, 9, 20, true}, !Deletable);
    AccountEdit *n2 = MakeEdit(Panel, Font, {"EditN2", Title, 90, 30, true}, false);
    auto *editor = new AccountEditor(*n1, Clicked, Deletable);
    editor->m_edits = {n0, n1, n2};
    for (AccountEdit *e : {n0, n1, n2})
        e->editor = editor;
    for (AccountEdit *e : {n1, n2})
        connect(e, &QLineEdit::textChanged, editor, [editor, e] { emit editor->Changed(e); });
    return editor;
}

AccountEditor *AccountEditor::Of(const QWidget *Control)
{
    const auto *edit = dynamic_cast<const AccountEdit *>(Control);
    return edit ? edit->editor.data() : nullptr;
}

AccountFields AccountEditor::Fields() const
{
    auto text = [this](int i) {
        const QLineEdit *e = m_edits[static_cast<std::size_t>(i)];
        return e ? QStringToWin(e->text()) : std::string();
    };
    return {text(0), text(1), text(2)};
}

std::array<QLineEdit *, 3> AccountEditor::Edits() const
{
    return {m_edits[0].data(), m_edits[1].data(), m_edits[2].data()};
}

} // namespace qdm
