// Reading the tree of operation kinds from the server's answer to "T".
//
// `LoadOperationTree` is a pure function of the answer's bytes: it builds
// the model and says how the load went; it shows nothing. The window layer:
// * replaces its tree view's items from `Tree` (also when `Ok` is false:
//   what was read before the failure stays, as the user would see it);
// * when `Ok`, shows `StatusText` ("Дерево загружено.") in status panel 3,
//   expands the root one level and widens the left panel to the width of
//   `LongestHotKey` plus the tree's indent plus 120 pixels (never narrower);
// * when not `Ok`, shows `ErrorText` with ShowError;
// * writes every entry of `Warnings` to the log (`LogTreeLoadWarnings`).
//
// Answer text (CRLF lines, Windows-1251): the first line is the root's
// caption; every further line starts with one #$11 per level; a line holding
// #$10 is an attribute of the current node (amount mark "$", question line
// "?...", hot-key line #$10#$10, field line #$10 + name [+ "·" + number
// "·"]); any other line adds a node. Each attribute line read since the last
// node of a level at or above this one counts as one extra level for the
// next node's parent. An empty line after the second line ends the tree.
// A node holds ten fields: an eleventh field line ends the load with an
// error, the first ten kept.
#pragma once

#include "journal/OperationTree.h"

#include <string>
#include <vector>

namespace qdm {

struct TreeLoadResult {
    OperationTree Tree;
    bool Ok = false;
    std::string StatusText; // when Ok: "Дерево загружено."
    std::string ErrorText;  // when not Ok: the text for ShowError
    // The longest hot-key text (the first of equal lengths).
    std::string LongestHotKey;
    // Lines left out on the way (a node whose parent level is missing): one
    // text each, for the log.
    std::vector<std::string> Warnings;
};

// The number of #$11 characters at the start of Line.
int TreeLevel(const std::string &Line);

TreeLoadResult LoadOperationTree(const std::string &Answer);

// Writes the warnings of a load to the program's log.
void LogTreeLoadWarnings(const TreeLoadResult &Result);

} // namespace qdm
