#include "mainwindow/ui/OpenFormsKeeping.h"

#include "core/ExeDir.h"
#include "core/Session.h"
#include "core/Win1251.h"
#include "mainwindow/CacheCleanup.h"
#include "mainwindow/ui/FormPages.h"
#include "mainwindow/ui/TForm1.h"
#include "mainwindow/ui/TMyTabSheet.h"
#include "pages/OpenPages.h"
#include "pages/OpenPagesRecord.h"
#include "pages/PagePins.h"
#include "settings/UserSettingsFile.h"
#include "widgets/CommandActions.h"
#include "widgets/ControlTag.h"

#include <QAction>
#include <QTabWidget>

namespace qdm {

OpenFormsKeeper::OpenFormsKeeper(TForm1 &Form) : QObject(&Form), m_form(Form)
{
    setObjectName(QStringLiteral("OpenFormsKeeper"));
    connect(&Form, &TForm1::RunEnding, this, &OpenFormsKeeper::SaveOpenForms);
    connect(&Form, &TForm1::RunEnded, this, [] { ClearCacheDirectory(CacheDirPath()); });
    connect(Form.Actions()[Command::PinButton], &QAction::triggered, this,
            &OpenFormsKeeper::PinButtonClick);
}

OpenFormsKeeper *OpenFormsKeeper::Of(TForm1 &Form)
{
    return Form.findChild<OpenFormsKeeper *>(QString(), Qt::FindDirectChildrenOnly);
}

bool OpenFormsKeeper::SaveOpenForms()
{
    if (m_userFile.empty())
        return false;
    const QTabWidget *pc = m_form.Pages().PageControl();
    std::vector<OpenPageState> pages;
    for (int i = 0; i < pc->count(); ++i) {
        QWidget *page = pc->widget(i);
        const auto *sheet = qobject_cast<const TMyTabSheet *>(page);
        pages.push_back({sheet ? sheet->Caption() : QStringToWin(pc->tabText(i)), HintOf(page),
                         sheet ? sheet->HelpKeyword() : std::string(), pc->isTabVisible(i)});
    }
    const RecordedPages record = PagesToRecord(pages, pc->currentIndex());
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
    FormPages &pages = m_form.Pages();
    if (pages.JournalPageActive()) {
        pin->setChecked(false);
        return;
    }
    const auto *sheet = qobject_cast<const TMyTabSheet *>(pages.ActivePage());
    const std::string path = UserIniPath(m_form.session());
    if (!sheet || sheet->FormName().empty() || path.empty())
        return;
    if (StoreFormPin(m_form.session(), m_form.PageModel(), sheet->FormName(), pin->isChecked()))
        return;
    // The button shows what is stored, and the user learns why.
    pin->setChecked(!pin->isChecked());
    m_form.session().Dialogs().ShowErrorBox("Не удалось сохранить пришпиливание формы "_w +
                                            sheet->FormName() + " в файл "_w + path + ".");
}

} // namespace qdm
