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
    std::optional<QFont> ChooseFont(QWidget *, const QFont &Current) override
    {
        offered.push_back(Current);
        return choice;
    }
    std::vector<std::string> opened;
    bool opens = true;
    std::vector<QFont> offered;
    std::optional<QFont> choice;
};

} // namespace qdm::test
