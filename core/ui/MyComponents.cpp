/*
 * Backs the custom controls declared in the header. Tag and Hint live as dynamic QObject
 * properties. TMyTabSheet keeps caption, image index and tab visibility in its own fields, and
 * writes them through to its tab when the page already sits in a tab widget. A page built before
 * insertion keeps only the fields until SyncTab copies them across.
 */
#include "core/ui/MyComponents.h"

#include "core/Win1251.h"

#include <QStackedWidget>
#include <QVariant>

namespace qdm {
namespace {

constexpr char kTagProperty[] = "Tag";
constexpr char kHintProperty[] = "Hint";

} // namespace

int Tag(const QObject *control)
{
    // An unset property yields an invalid QVariant, whose toInt is 0; a null control also reads 0.
    return control ? control->property(kTagProperty).toInt() : 0;
}

void SetTag(QObject *control, int tag)
{
    if (control)
        control->setProperty(kTagProperty, tag);
}

std::string HintOf(const QObject *control)
{
    if (!control)
        return {};
    // The hint is kept as raw bytes, so a Windows-1251 text comes back unconverted, embedded NULs
    // included.
    const QByteArray bytes = control->property(kHintProperty).toByteArray();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void SetHint(QObject *control, const std::string &hint)
{
    if (control)
        control->setProperty(kHintProperty,
                             QByteArray(hint.data(), static_cast<qsizetype>(hint.size())));
}

TPageControl::TPageControl(QWidget *parent) : QTabWidget(parent)
{
}

QIcon TPageControl::ImageAt(int index) const
{
    return index >= 0 && index < Images.size() ? Images[index] : QIcon();
}

TMyTabSheet::TMyTabSheet(QWidget *parent) : QWidget(parent)
{
}

void TMyTabSheet::SetPageStamp(const std::string &v)
{
    if (v == m_pageStamp)
        return;
    m_pageStamp = v;
    update();
}

void TMyTabSheet::SetFormName(const std::string &v)
{
    if (v == m_formName)
        return;
    m_formName = v;
    update();
}

void TMyTabSheet::SetCloseTime(const QDateTime &v)
{
    if (v == m_closeTime)
        return;
    m_closeTime = v;
    update();
}

void TMyTabSheet::SetRequest(const std::string &v)
{
    if (v == m_request)
        return;
    m_request = v;
    update();
}

QTabWidget *TMyTabSheet::PageControl() const
{
    // A tab widget's pages sit in its private stacked widget.
    auto *stack = qobject_cast<QStackedWidget *>(parentWidget());
    // A page with no parent, or whose parent is not a tab widget's stack, has no page control.
    return stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
}

int TMyTabSheet::PageIndex() const
{
    QTabWidget *pc = PageControl();
    // indexOf takes a non-const widget pointer, hence the cast; it gives -1 when the page is not
    // among the tabs.
    return pc ? pc->indexOf(const_cast<TMyTabSheet *>(this)) : -1;
}

std::string TMyTabSheet::Caption() const
{
    const int i = PageIndex();
    // Inside a page control the tab's text is read back and converted to Windows-1251; outside one
    // the stored caption serves.
    return i >= 0 ? QStringToWin(PageControl()->tabText(i)) : m_caption;
}

void TMyTabSheet::SetCaption(const std::string &caption)
{
    // The field is stored even when there is no tab yet, so SyncTab can apply it after insertion.
    m_caption = caption;
    const int i = PageIndex();
    if (i >= 0)
        PageControl()->setTabText(i, WinToQString(caption));
}

void TMyTabSheet::SetImageIndex(int index)
{
    m_imageIndex = index;
    const int i = PageIndex();
    if (i < 0)
        return;
    auto *pc = qobject_cast<TPageControl *>(PageControl());
    // Only a TPageControl has an image list; in a plain QTabWidget, or for an index such as -1
    // outside Images, the tab gets an empty icon.
    PageControl()->setTabIcon(i, pc ? pc->ImageAt(index) : QIcon());
}

bool TMyTabSheet::TabVisible() const
{
    const int i = PageIndex();
    return i >= 0 ? PageControl()->isTabVisible(i) : m_tabVisible;
}

void TMyTabSheet::SetTabVisible(bool visible)
{
    m_tabVisible = visible;
    const int i = PageIndex();
    if (i >= 0)
        PageControl()->setTabVisible(i, visible);
}

// Setters called before the page was added only filled the fields; this pushes all three onto the
// tab at once.
void TMyTabSheet::SyncTab()
{
    const int i = PageIndex();
    if (i < 0)
        return;
    QTabWidget *pc = PageControl();
    pc->setTabText(i, WinToQString(m_caption));
    auto *images = qobject_cast<TPageControl *>(pc);
    pc->setTabIcon(i, images ? images->ImageAt(m_imageIndex) : QIcon());
    pc->setTabVisible(i, m_tabVisible);
}

TMyListBox::TMyListBox(QWidget *parent) : QListWidget(parent)
{
}

void TMyListBox::SetSourceControl(QWidget *control)
{
    if (control == m_sourceControl)
        return;
    m_sourceControl = control;
    update();
}

void TMyListBox::SetCommands(const TCommandsNArray &commands)
{
    m_commands = commands;
    update();
}

void TMyListBox::SetCommands(TCommandsNArray &&commands)
{
    m_commands = std::move(commands);
    update();
}

TMultiline::TMultiline(QWidget *parent) : QTableWidget(parent)
{
}

void TMultiline::SetMarkRow(int v)
{
    if (v == m_markRow)
        return;
    m_markRow = v;
    update();
}

void TMultiline::SetMarkCol(int v)
{
    if (v == m_markCol)
        return;
    m_markCol = v;
    update();
}

void TMultiline::SetNode(QTreeWidgetItem *node)
{
    if (node == m_node)
        return;
    m_node = node;
    update();
}

} // namespace qdm
