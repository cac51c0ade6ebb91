// Reading operation lines (Windows-1251) against a tree of operation kinds:
// the input is the tree's text, a NUL, then the lines; without a NUL it is
// the lines alone, read without a tree as the journal reads them. The first
// record read is composed into a line again, and when the lines name a kind
// of the tree they are opened in the entry grid and registered again from
// it, as the editor does.
#include "FuzzSupport.h"
#include "journal/OperationEntry.h"
#include "journal/OperationLine.h"
#include "journal/OperationText.h"
#include "journal/OperationTreeLoader.h"
#include "support/OperationTexts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qdm;
    const std::string input = fuzz::Bytes(data, size);
    const std::size_t nul = input.find('\0');
    const std::string text = nul == std::string::npos ? input : input.substr(nul + 1);
    const TreeLoadResult tree =
        LoadOperationTree(nul == std::string::npos ? std::string() : input.substr(0, nul));
    const OperationTree *kinds = nul == std::string::npos ? nullptr : &tree.Tree;
    const OperationDefaults defaults = test::TestDefaults();

    const ParsedOperation p = ParseOperationLine(text, kinds, defaults);
    fuzz::Require(p.Rec.LevelCount >= 0 &&
                  static_cast<std::size_t>(p.Rec.LevelCount) <= kMaxOperationLevels);
    if (p.Status != LineStatus::Unread)
        ComposeLineFromRecord(p.Rec);
    // The amount's length as the journal reads it without the parser.
    fuzz::Require(AmountTextSize(text) == AmountWordOf(text).Text.size());

    // The editor opens a kind below the top level only.
    if (!p.Node || !p.Node->Parent)
        return 0;
    std::vector<std::string> lines;
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t end = std::min(text.find("\r\n", from), text.size());
        lines.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    const OpenedOperation opened = OpenOperationRows(*p.Node, lines, *kinds, defaults, nullptr);
    fuzz::Require(opened.Grid.Rows.size() == lines.size());
    OperationEditorState editor{opened.Position, opened.Date.Date, {}, opened.Comment};
    for (const OperationTreeNode *n = p.Node; n->Parent; n = n->Parent)
        editor.KindPath.insert(editor.KindPath.begin(), n->Text);
    ComposeOperationText(*kinds, editor, opened.Grid);
    return 0;
}
