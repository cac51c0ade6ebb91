/*
 * Records the open tabs in the per-user file on `RunEnding`, empties the cache directory on
 * `RunEnded`, and stores the active form's pin when the pin action is triggered. Saving lists the
 * journal first and then every form page, turns them into a record with the active index shifted
 * past the journal, and writes it. A failed write shows an error box. A failed pin store reverts
 * the button.
 */
#include "mainwindow/ui/OpenFormsKeeping.h"

#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "mainwindow/CacheCleanup.h"
#include "mainwindow/ui/TForm1.h"
#include "pages/AnswerRouting.h"
#include "pages/OpenPages.h"
#include "pages/OpenPagesRecord.h"
#include "pages/PagePins.h"
#include "settings/UserSettingsFile.h"
#include "widgets/CommandActions.h"

#include <QAction>
#include <QTabWidget>

namespace qdm {

OpenFormsKeeper::OpenFormsKeeper(TForm1 &Form, OpenPages &Pages)
    : QObject(&Form), m_form(Form), m_pages(Pages)
{
    setObjectName(QStringLiteral("OpenFormsKeeper"));
    connect(&Form, &TForm1::RunEnding, this, &OpenFormsKeeper::SaveOpenForms);
    connect(&Form, &TForm1::RunEnded, this, [] { ClearCacheDirectory(CacheDirPath()); });
    connect(Form.Actions()[Command::PinButton], &QAction::triggered, this,
            &OpenFormsKeeper::PinButtonClick);
}

bool OpenFormsKeeper::SaveOpenForms()
{
    if (m_userFile.empty())
        return false;
    // The journal page first, as its tab stands; then the form pages.
    std::vector<OpenPageState> pages{{JournalPageCaption(), {}, {}, true}};
    for (int i = 0; i < m_pages.Count(); ++i) {
        const FormPage &p = m_pages.At(i);
        pages.push_back({p.Caption, p.Request, p.ReturnCaption, p.Shown});
    }
    // The +1 accounts for the journal at entry 0. For example, the form page at index 2 becomes
    // entry 3 of the record.
    const RecordedPages record = PagesToRecord(pages, m_pages.CurrentIndex() + 1);
    if (WriteOpenFormsRecord(m_userFile, record.Pages, record.Active))
        return true;
    m_form.session().Dialogs().ShowErrorBox("Не удалось записать открытые формы в файл "_w +
                                            m_userFile +
                                            ": при следующем входе они не откроются."_w);
    return false;
}

void OpenFormsKeeper::PinButtonClick()
{
    QAction *pin = m_form.Actions()[Command::PinButton];
    // On the journal, the button is unchecked again and nothing is stored.
    if (m_pages.JournalActive()) {
        pin->setChecked(false);
        return;
    }
    const FormPage *page = m_pages.Current();
    const std::string path = UserIniPath(m_form.session());
    // With no page, a page without a form name, or no user settings path, nothing is stored, and
    // the button keeps the state the click gave it.
    if (!page || page->FormName.empty() || path.empty())
        return;
    const std::string form = page->FormName;
    if (StoreFormPin(m_form.session(), m_pages, form, pin->isChecked()))
        return;
    // The button shows what is stored, and the user learns why.
    pin->setChecked(!pin->isChecked());
    m_form.session().Dialogs().ShowErrorBox("Не удалось сохранить пришпиливание формы "_w + form +
                                            " в файл "_w + path + ".");
}

} // namespace qdm
