/*
 * Constructs four placeholder windows. Each is named and captioned through one helper and differs
 * only in its window kind, its on-top flag and its starting size.
 */
#include "mainwindow/ui/LaterWindows.h"

#include "core/Win1251.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qdm {
namespace {

// The object name is taken as Latin-1, while the caption goes through WinToQString.
void Name(QWidget *w, const char *objectName, const std::string &caption)
{
    w->setObjectName(QString::fromLatin1(objectName));
    w->setWindowTitle(WinToQString(caption));
}

} // namespace

TOptionsForm::TOptionsForm(QWidget *parent) : QWidget(parent, Qt::Dialog)
{
    Name(this, "OptionsForm", "Options");
    // The options dialog stays above other windows.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(606, 494);
}

TSysInfoForm::TSysInfoForm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    Name(this, "SysInfoForm", "SysInfo");
}

// A tool window that also stays on top, at a small fixed starting size.
TSpeedometerForm::TSpeedometerForm(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    Name(this, "SpeedometerForm", "Спидометр"_w);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(217, 188);
}

// A plain dialog window; unlike the options window, it has no on-top flag.
TAboutBox::TAboutBox(QWidget *parent) : QWidget(parent, Qt::Dialog)
{
    Name(this, "AboutBox", "О программе Zuzade-RU"_w);
    resize(557, 339);
}

} // namespace qdm
