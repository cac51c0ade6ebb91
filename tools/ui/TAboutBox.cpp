/*
 * Builds the about box: a raised panel with the program's picture, name, version, rights line and
 * a read-only credits memo, over an OK button. The picture is decoded once, in the constructor, by
 * a separately loaded JPEG module. The texts are filled by FormShow each time showEvent runs, so
 * the version reflects the bridge library at that moment. OK, Escape and Enter all go through
 * OKButtonClick, which only hides the box, so the same widget can be shown again.
 */
#include "tools/ui/TAboutBox.h"

#include "core/DebugLog.h"
#include "core/JpegModule.h"
#include "core/Win1251.h"
#include "platform/Qddll.h"
#include "tools/AboutPicture.h"
#include "tools/AboutTexts.h"

#include <QFrame>
#include <QGridLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qdm {

namespace {

// The program's picture, decoded by the picture module; a null picture
// (the box shows none) when the module cannot be loaded or the data is not
// read whole, which the log tells.
QPixmap ProgramPicture(const std::string &ModuleDirectory)
{
    const ModuleLoad<JpegDecoder> decoder = LoadJpegDecoder(ModuleDirectory);
    // When the module did not load, its reason travels in a DecodedJpeg with an empty picture, so
    // one log line below reports either failure.
    const DecodedJpeg decoded = decoder.Found
                                    ? decoder.Found(kAboutPictureJpeg, kAboutPictureJpegSize)
                                    : DecodedJpeg{{}, decoder.Why};
    if (decoded.Decoded()) {
        const DecodedPicture &picture = decoded.Picture;
        // Rows are packed RGB, three bytes per pixel, so the stride is Width*3; a 105-pixel-wide
        // picture has 315-byte rows. The QImage only wraps the decoded buffer, which is why it
        // becomes a pixmap before `decoded` goes out of scope.
        const QImage image(picture.Rgb.data(), picture.Width, picture.Height, picture.Width * 3,
                           QImage::Format_RGB888);
        return QPixmap::fromImage(image); // copies the pixels
    }
    DebugLog("Картинка окна \"О программе\" не показана: "_w + decoded.Why);
    return {};
}

// Makes a named, word-wrapping label owned by Parent, so the widget tree deletes it.
QLabel *TextLabel(const char *Name, QWidget *Parent)
{
    auto *l = new QLabel(Parent);
    l->setObjectName(QString::fromLatin1(Name));
    l->setTextFormat(Qt::PlainText); // no markup, no accelerator characters
    l->setWordWrap(true);
    return l;
}

} // namespace

TAboutBox::TAboutBox(QWidget *parent, const std::string &ModuleDirectory)
    : QWidget(parent, Qt::Dialog)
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
    // The box stays 105 by 105 whatever the picture. A null pixmap just leaves the space empty.
    image1->setFixedSize(105, 105);
    image1->setPixmap(ProgramPicture(ModuleDirectory));
    m_productName = TextLabel("ProductName", panel1);
    QFont big = m_productName->font();
    big.setBold(true);
    // The name is bold at 1.3 times the default size, so 9 pt becomes 11.7 pt.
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
    // The picture spans both rows on the left. Name and version stack in column 1, which takes all
    // the extra width.
    top->addWidget(image1, 0, 0, 2, 1, Qt::AlignTop);
    top->addWidget(m_productName, 0, 1);
    top->addWidget(m_version, 1, 1, Qt::AlignTop);
    top->setColumnStretch(1, 1);
    top->setHorizontalSpacing(12);
    auto *inside = new QVBoxLayout(panel1);
    inside->setContentsMargins(10, 10, 10, 10);
    inside->addLayout(top);
    inside->addWidget(m_rights);
    // Stretch 1 lets the credits memo take the panel's spare height.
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
    // The version text is rebuilt from the bridge's version call on every show.
    m_version->setText(WinToQString(AboutVersion(qddll::qddllver())));
    m_rights->setText(WinToQString(AboutRights()));
    QStringList lines;
    // Each credits line is converted on its own and then joined with newlines.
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
        // frameGeometry includes the window frame, so the whole window is centred in the screen's
        // available area.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // Focus goes to OK so that Enter activates it.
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
