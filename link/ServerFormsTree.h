// The catalogue of server forms as the login builds it from the answer to
// the forms request ("F", or the user's definition of it).
#pragma once

#include <string>
#include <vector>

namespace qdm {

// One node of the server-forms tree. A form node's text holds the form's
// name in its first 8 characters, then its caption.
struct ServerFormsNode {
    std::string Text;
    bool IsForm = false;
    int ImageIndex = -1; // 20 for forms
    std::vector<ServerFormsNode> Children;
};

// The tree built from a forms-list answer: line 1 is the root; a line that
// holds "отсутствуют" is passed over; a line beginning with five blanks is a
// group under the root (its text trimmed); any other non-empty line is a
// form under the current group, or under the root before the first group.
ServerFormsNode BuildServerFormsTree(const std::string &Answer);

} // namespace qdm
