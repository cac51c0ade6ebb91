// The main window's side of the login: what `RunLoginSequence` asks of the
// windows, done through `TForm1`'s slots and its dispatcher. Parts whose
// windows do not exist yet (the options window's lists, the client-forms
// scan, the per-user restore) do nothing here until they arrive.
#pragma once

#include "link/LoginSequence.h"

#include <QPointer>

namespace qdm {

class TForm1;

class MainWindowLoginHooks : public LoginHooks {
public:
    explicit MainWindowLoginHooks(TForm1 &Form);

    void HideActivePage() override;
    void ShowActivePage() override;
    void StopTimeOutTimer() override;
    void StartTimeOutTimer() override;
    void SetMainCaption(const std::string &Caption) override;
    void ApplyFormFont(const FontInfo &Font) override;
    void ShowOperationTree(bool Enabled) override;
    void ScanClientForms(const std::string &Dir) override;
    void ApplyJournalView(bool Traditional, bool Table) override;
    void ShowServerForms(const ServerFormsNode &Root) override;
    void ProcessServerAnswer(const LinkReply &Reply, char Kind,
                             const std::string &Context) override;

private:
    QPointer<TForm1> m_form;
};

} // namespace qdm
