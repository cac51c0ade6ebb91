// Loading the tree of operation kinds from the answer to "T" (Windows-1251).
#include "FuzzSupport.h"
#include "journal/OperationTreeLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qdm;
    const TreeLoadResult r = LoadOperationTree(fuzz::Bytes(data, size));
    fuzz::Require(r.Ok == r.ErrorText.empty());
    r.Tree.ForEach([](const OperationTreeNode &node) {
        for (const auto &child : node.Children)
            fuzz::Require(child->Parent == &node);
    });
    FindHotKeyTarget(r.Tree, r.LongestHotKey);
    return 0;
}
