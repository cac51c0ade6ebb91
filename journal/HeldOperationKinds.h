// The tree of operation kinds held for the editor: loaded from a tree
// answer ("T") and kept until the next one; the editor's tests and
// benchmarks use it in place of the tree view (journal/OperationKinds.h).
#pragma once

#include "journal/OperationKinds.h"
#include "journal/OperationTreeLoader.h"

#include <string>

namespace qdm {

class HeldOperationKinds : public OperationKinds {
public:
    const OperationTree *Tree() const override { return &m_tree; }
    // Replaces the tree by the one the answer holds (what was read before a
    // failure included) and returns how the load went.
    TreeLoadResult Load(const std::string &Answer);
    void Set(OperationTree Tree) { m_tree = std::move(Tree); }

private:
    OperationTree m_tree;
};

} // namespace qdm
