// Reading an operation line (Windows-1251) against a tree of operation
// kinds: the input is the tree's text, a NUL, then the line; without a NUL
// it is the line alone, read without a tree as the journal reads it. The
// record read is composed into a line again, as the editor does.
#include "FuzzSupport.h"
#include "journal/OperationLine.h"
#include "journal/OperationTreeLoader.h"
#include "support/OperationTexts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qdm;
    const std::string input = fuzz::Bytes(data, size);
    const std::size_t nul = input.find('\0');
    const std::string line = nul == std::string::npos ? input : input.substr(nul + 1);
    const TreeLoadResult tree =
        LoadOperationTree(nul == std::string::npos ? std::string() : input.substr(0, nul));
    const ParsedOperation p =
        ParseOperationLine(JoinLineContinuations(line),
                           nul == std::string::npos ? nullptr : &tree.Tree, test::TestDefaults());
    fuzz::Require(p.Rec.LevelCount >= 0 &&
                  static_cast<std::size_t>(p.Rec.LevelCount) <= kMaxOperationLevels);
    if (p.Status != LineStatus::Unread)
        ComposeLineFromRecord(p.Rec);
    return 0;
}
