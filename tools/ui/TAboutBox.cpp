#include "tools/ui/TAboutBox.h"

#include "core/Win1251.h"
#include "platform/Qddll.h"
#include "tools/AboutTexts.h"
#include "widgets/DrawnPicture.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qdm {

namespace {

// The program's picture: the name on a blue plate.
QPixmap ProgramPicture()
{
    return DrawnPicture(105, 105, [](QPainter &p) {
        QLinearGradient g(0, 0, 105, 105);
        g.setColorAt(0, QColor(40, 90, 170));
        g.setColorAt(1, QColor(10, 35, 90));
        p.setBrush(g);
        p.setPen(QPen(QColor(200, 215, 240), 2));
        p.drawRoundedRect(QRectF(2, 2, 101, 101), 14, 14);
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(30);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 18, 105, 45), Qt::AlignCenter, QStringLiteral("QDM"));
        f.setPixelSize(13);
        f.setBold(false);
        p.setFont(f);
        p.drawText(QRect(0, 60, 105, 30), Qt::AlignCenter, WinToQString("Тевралин"_w));
    });
}

QLabel *TextLabel(const char *Name, QWidget *Parent)
{
    auto *l = new QLabel(Parent);
    l->setObjectName(QString::fromLatin1(Name));
    l->setTextFormat(Qt::PlainText); // no markup, no accelerator characters
    l->setWordWrap(true);
    return l;
}

} // namespace

TAboutBox::TAboutBox(QWidget *parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(WinToQString("О программе Zuzade-RU"_w));
    resize(557, 339);

    auto *panel1 = new QFrame(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFrameShape(QFrame::Panel);
    panel1->setFrameShadow(QFrame::Raised);
    auto *image1 = new QLabel(panel1);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->setFixedSize(105, 105);
    image1->setPixmap(ProgramPicture());
    m_productName = TextLabel("ProductName", panel1);
    QFont big = m_productName->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_productName->setFont(big);
    m_version = TextLabel("Version", panel1);
    m_rights = TextLabel("Copyright", panel1);
    m_rights->setFixedWidth(513);
    m_credits = new QPlainTextEdit(panel1);
    m_credits->setObjectName(QStringLiteral("CreditsMemo"));
    m_credits->setReadOnly(true);
    m_credits->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_credits->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    auto *top = new QGridLayout();
    top->addWidget(image1, 0, 0, 2, 1, Qt::AlignTop);
    top->addWidget(m_productName, 0, 1);
    top->addWidget(m_version, 1, 1, Qt::AlignTop);
    top->setColumnStretch(1, 1);
    top->setHorizontalSpacing(12);
    auto *inside = new QVBoxLayout(panel1);
    inside->setContentsMargins(10, 10, 10, 10);
    inside->addLayout(top);
    inside->addWidget(m_rights);
    inside->addWidget(m_credits, 1);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->addWidget(panel1, 1);
    column->addWidget(m_ok);
}

void TAboutBox::FormShow()
{
    m_productName->setText(WinToQString(AboutProductName()));
    m_version->setText(WinToQString(AboutVersion(qddll::qddllver())));
    m_rights->setText(WinToQString(AboutRights()));
    QStringList lines;
    for (const std::string &l : AboutCredits(AboutExtraText))
        lines << WinToQString(l);
    m_credits->setPlainText(lines.join(QLatin1Char('\n')));
}

void TAboutBox::OKButtonClick()
{
    hide();
}

void TAboutBox::showEvent(QShowEvent *e)
{
    FormShow();
    // Centred on the screen.
    if (const QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    m_ok->setFocus();
    QWidget::showEvent(e);
}

void TAboutBox::keyPressEvent(QKeyEvent *e)
{
    // A dialog's keys: Enter presses the default button, Escape closes.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        OKButtonClick();
    else
        QWidget::keyPressEvent(e);
}

} // namespace qdm
