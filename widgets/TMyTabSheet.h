// The page of one server form. Its caption, image index, tab visibility and
// help keyword are kept on the page and mirrored onto the tab of the page
// control that holds it. Every setter stores a new value and repaints the
// page; an equal value changes nothing. Texts are Windows-1251.
#pragma once

#include <QDateTime>
#include <QTabWidget>
#include <QWidget>
#include <string>

namespace qdm {

class TMyTabSheet : public QWidget {
    Q_OBJECT
public:
    explicit TMyTabSheet(QWidget *parent = nullptr);

    const std::string &PageStamp() const { return m_pageStamp; }
    void SetPageStamp(const std::string &v);
    const std::string &FormName() const { return m_formName; }
    void SetFormName(const std::string &v);
    const QDateTime &CloseTime() const { return m_closeTime; }
    void SetCloseTime(const QDateTime &v);
    const std::string &Request() const { return m_request; }
    void SetRequest(const std::string &v);

    // The caption of the page to return to when this one is left; '' none.
    const std::string &HelpKeyword() const { return m_helpKeyword; }
    void SetHelpKeyword(const std::string &v);

    // Caption, icon and tab visibility: stored here and mirrored onto the tab.
    std::string Caption() const;
    void SetCaption(const std::string &caption);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);
    bool TabVisible() const;
    void SetTabVisible(bool visible);

    // The tab widget that holds this page, or none.
    QTabWidget *PageControl() const;
    // The page's index in its page control; -1 when it is in none.
    int PageIndex() const;
    // Copies caption, icon and tab visibility to the tab (after insertion).
    void SyncTab();

signals:
    // The caption, form name, stamp, request, return caption, image or tab
    // visibility changed, or the tab was brought in line with the page.
    void StateChanged();

private:
    std::string m_pageStamp;
    std::string m_formName;
    QDateTime m_closeTime;
    std::string m_request;
    std::string m_helpKeyword;
    std::string m_caption;
    int m_imageIndex = -1;
    bool m_tabVisible = true;
};

} // namespace qdm
