// What the operation editor needs from the tree of operation kinds: the
// current tree model, and showing a kind as the tree's chosen node.
//
// Joins: the tree's window side keeps the `OperationTree` it loaded alive
// and hands it out as `Tree()` (a reload replaces it: the editor keeps kind
// paths, never node pointers, across events). `JournalForEditor`
// (journal/ui/JournalForEditor.h) implements it over the tree view;
// `HeldOperationKinds` (journal/HeldOperationKinds.h) holds a tree of its
// own, for tests and benchmarks.
#pragma once

#include "journal/OperationTree.h"

#include <string>
#include <vector>

namespace qdm {

class OperationKinds {
public:
    virtual ~OperationKinds() = default;
    // The current tree; null (or empty) before a tree was loaded.
    virtual const OperationTree *Tree() const = 0;
    // Shows the kind (its node texts from level 1) as the tree's chosen
    // node.
    virtual void SelectKind(const std::vector<std::string> &KindPath) {}
};

} // namespace qdm
