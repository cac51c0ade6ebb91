/*
 * Turns the forms-list answer into a two-level tree of groups and forms under a root that carries
 * the first line.
 */
#include "link/ServerFormsTree.h"

#include "core/TextPieces.h"
#include "core/Win1251.h"

namespace qdm {

ServerFormsNode BuildServerFormsTree(const std::string &Answer)
{
    ServerFormsNode root;
    const std::vector<std::string> lines = SplitCrLfLines(Answer);
    // An empty answer yields a root with no text and no children.
    if (lines.empty())
        return root;
    root.Text = lines[0];
    // Points at the last group added; forms go straight under the root until the first group line
    // appears.
    ServerFormsNode *group = nullptr;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        if (TrimCopy(line).empty() || line.find("отсутствуют"_w) != std::string::npos)
            continue;
        if (line.compare(0, 5, "     ") == 0) {
            root.Children.push_back({TrimCopy(line), false, -1, {}});
            group = &root.Children.back();
            continue;
        }
        ServerFormsNode form{line, true, 20, {}};
        (group ? group : &root)->Children.push_back(std::move(form));
    }
    return root;
}

} // namespace qdm
