// The tree of operation kinds and the journal as the operation editor reads
// them (journal/OperationKinds.h, journal/JournalAccess.h), over the
// journal's windows (`JournalWindows`): the tree view's present model, its
// chosen item, the journal's collected lines and the trace button.
#pragma once

#include "journal/JournalAccess.h"
#include "journal/OperationKinds.h"

namespace qdm {

class CommandActions;
class JournalWindows;

class JournalForEditor : public OperationKinds, public JournalAccess {
public:
    JournalForEditor(JournalWindows &Windows, CommandActions &Actions);

    const OperationTree *Tree() const override;
    // The kind's item becomes the tree view's current item.
    void SelectKind(const std::vector<std::string> &KindPath) override;
    std::vector<std::string> CollectJournalLines() const override;
    void ReleaseTraceButton() override;

private:
    JournalWindows &m_windows;
    CommandActions &m_actions;
};

} // namespace qdm
