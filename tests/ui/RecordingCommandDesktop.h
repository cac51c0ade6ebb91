// The desktop as the main window's commands see it, recording what they ask:
// the documents opened (and whether the desktop opens them) and the fonts
// offered (and the user's choice).
#pragma once

#include "widgets/CommandDesktop.h"

#include <QFont>
#include <optional>
#include <string>
#include <vector>

namespace qdm::test {

class RecordingCommandDesktop : public CommandDesktop {
public:
    bool OpenDocument(const std::string &Path) override
    {
        opened.push_back(Path);
        return opens;
    }
    bool ChooseFont(QWidget *, QFont &Font) override
    {
        offered.push_back(Font);
        if (!choice)
            return false;
        Font = *choice;
        return true;
    }
    std::vector<std::string> opened;
    bool opens = true;
    std::vector<QFont> offered;
    std::optional<QFont> choice;
};

} // namespace qdm::test
