/*
 * Load moves the parsed tree into m_tree and returns the result without it.
 */
#include "journal/HeldOperationKinds.h"

namespace qdm {

TreeLoadResult HeldOperationKinds::Load(const std::string &Answer)
{
    TreeLoadResult r = LoadOperationTree(Answer);
    m_tree = std::move(r.Tree);
    r.Tree = OperationTree();
    LogTreeLoadWarnings(r);
    return r;
}

} // namespace qdm
