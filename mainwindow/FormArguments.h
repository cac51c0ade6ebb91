// The saved function-key arguments of a form, from which a form page makes
// its argument buttons.
//
// The options window owns these rows (its "Аргументы" tab edits and saves
// them). The questions panel reads them through `FormArgumentsSource`; until
// the options window offers its own loader, `UserFileFormArguments` reads
// the stored rows straight from the per-user file.
#pragma once

#include "mainwindow/Questions.h"

#include <string>
#include <vector>

namespace qdm {

class Session;

class FormArgumentsSource {
public:
    virtual ~FormArgumentsSource() = default;
    // The rows saved for form FormName, in order; none when there are none.
    virtual std::vector<ArgumentRow> LoadArgs(const std::string &FormName) = 0;
};

// One stored row (Windows-1251, already out of code page 866): the fields
// at their fixed places, each trimmed: 1-9 key, 10-21 name, 22-33 and 34-45
// the two values, 46-48 the default, 49 on the comment. The settings file
// trims what it reads, so a row without a key has lost its leading blanks;
// such a row (one that does not begin with "Shift") is read as if they
// were there.
ArgumentRow ParseArgumentLine(const std::string &Line);

// Section FormName + " Arguments" of the per-user file, keys "1" up to the
// first missing or empty one (255 at most), code page 866.
class UserFileFormArguments : public FormArgumentsSource {
public:
    explicit UserFileFormArguments(const Session &S) : m_session(S) {}
    std::vector<ArgumentRow> LoadArgs(const std::string &FormName) override;

private:
    const Session &m_session;
};

} // namespace qdm
