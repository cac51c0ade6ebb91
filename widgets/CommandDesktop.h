// What the commands ask of the desktop: a local document (an export, a
// report) opened by the viewer the desktop has for its kind, and a font
// chosen for a page. The program uses the desktop (QDesktopServices) and the standard
// font dialog; tests give a recording desktop in their place.
#pragma once

#include <QFont>
#include <optional>
#include <string>

class QWidget;

namespace qdm {

class CommandDesktop {
public:
    virtual ~CommandDesktop() = default;
    // Opens the local file Path (UTF-8); false when nothing on the desktop
    // opens it.
    virtual bool OpenDocument(const std::string &Path);
    // The font dialog of a page's font (fixed-pitch fonts), starting at
    // Current: the font the user confirms, none when the user cancels.
    virtual std::optional<QFont> ChooseFont(QWidget *Parent, const QFont &Current);
};

} // namespace qdm
