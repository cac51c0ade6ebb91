// The about box ("О программе Zuzade-RU"): the program's picture (a JPEG
// image, tools/AboutPicture.h), its name and version with the versions of
// the compression library and of the bridge, the rights and the credits.
// The texts are filled each time the box shows; "OK" hides it.
#pragma once

#include "core/ProgramModules.h"

#include <QWidget>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qdm {

class TAboutBox : public QWidget {
    Q_OBJECT
public:
    // ModuleDirectory: where the picture module lies (core/JpegModule.h).
    explicit TAboutBox(QWidget *parent = nullptr,
                       const std::string &ModuleDirectory = ProgramDirectory());

    void FormShow();
    void OKButtonClick();

    QLabel *ProductName() const { return m_productName; }
    QLabel *Version() const { return m_version; }
    QLabel *Rights() const { return m_rights; }
    QPlainTextEdit *CreditsMemo() const { return m_credits; }
    QPushButton *OKButton() const { return m_ok; }

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    QLabel *m_productName;
    QLabel *m_version;
    QLabel *m_rights;
    QPlainTextEdit *m_credits;
    QPushButton *m_ok;
};

} // namespace qdm
