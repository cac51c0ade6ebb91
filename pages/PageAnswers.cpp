/*
 * Applies server answers to the open pages without any window: it finds or makes a page, reads a
 * server form into lines and commands, fills text pages and sets each page's freshness stamp.
 * PageAnswers holds references to the session and the page set, so both must outlive it.
 * ApplyFormAnswer reads through ReadServerForm, moves the lines onto the page and only then stamps
 * it, and the stamp it chooses depends on that reading.
 */
#include "pages/PageAnswers.h"

#include "core/Session.h"
#include "core/TextPieces.h"
#include "pages/OpenPages.h"
#include "pages/PageLifetime.h"
#include "settings/FormFonts.h"

namespace qdm {

// Skips two fields by finding two kDot separators, then returns the third field up to the next
// kDot or to the end. Credentials, header and command joined by kDot give the header, and a text
// with fewer than two separators gives an empty string.
std::string CommandHeader(const std::string &Cmd)
{
    std::size_t from = 0;
    for (int field = 0; field < 2; ++field) {
        const std::size_t dot = Cmd.find(kDot, from);
        if (dot == std::string::npos)
            return {};
        from = dot + 1;
    }
    const std::size_t end = Cmd.find(kDot, from);
    return Cmd.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

PageAnswers::PageAnswers(Session &S, OpenPages &Pages) : m_session(S), m_pages(Pages)
{
}

int PageAnswers::PreparePage(const std::string &Name, const std::string &Caption,
                             PageContent Content, const std::string &Request)
{
    const std::string caption = TrimCopy(Caption);
    // Read before the page is made or reopened, so it names the page that was active before this
    // call.
    const std::string activeCaption = m_pages.CurrentCaption();
    const int found = m_pages.IndexOf(caption);
    const int i = found >= 0 ? found : m_pages.Add(caption, TrimCopy(Name), Content);
    m_pages.Reopen(i);
    // A new page, or a found page that is not the current one, returns to the previously active
    // page. The current page keeps its return caption.
    if (found < 0 || m_pages.CurrentIndex() != i)
        m_pages.SetReturnCaption(i, activeCaption);
    m_pages.SetCloseTime(i, PageCloseTime(m_session));
    // A found page's own content decides this, not the Content passed in, since a found page is
    // not remade.
    if (m_pages.At(i).Content == PageContent::List) {
        // The font goes into the session's FormFont first and is then copied to the page.
        LoadFormFont(m_session, Name, m_session.FormFont);
        m_pages.SetFont(i, m_session.FormFont);
    }
    m_pages.SetRequest(i, Request);
    return i;
}

ServerFormParse PageAnswers::ReadServerForm(const std::string &Reduced, const std::string &Answer,
                                            ReportMarkupPart &Markup, FormReadHooks Read) const
{
    ServerFormOptions options;
    options.ShowNLines = m_session.Regimes.ShowNLines;
    options.AccountToSelect = m_pages.AccountToSelect();
    options.Markup = &Markup;
    options.FormSection = FormNameFromCaption(Reduced);
    options.Read = std::move(Read);
    return ParseServerForm(Answer, options);
}

FormAnswerApplied PageAnswers::ApplyFormAnswer(const std::string &Reduced,
                                               const std::string &Answer, char Letter,
                                               const ArrivedAnswer &Arrived,
                                               ReportMarkupPart &Markup, FormReadHooks Read)
{
    FormAnswerApplied r;
    const FormIdentity id = FormNameAndCaption(m_session, Reduced, Letter);
    r.Index = m_pages.Open(TrimCopy(id.Caption), TrimCopy(id.Name));
    m_pages.SetRequest(r.Index, Reduced);
    // The list of forms (letter F) gets an Enter command on its first row.
    const std::string text = id.PrependEnterCommand ? "N:ENTER:R #1\r\n" + Answer : Answer;
    // A "Q-" answer changes only the questions, so the page's lines and commands stay as they were
    // and only its stamp is renewed.
    if (text.compare(0, 2, "Q-") == 0) {
        r.Questions = true;
        m_pages.SetFreshness(r.Index, m_session.DataStamp, PageFreshness::Current);
        return r;
    }
    r.Parsed = ReadServerForm(Reduced, text, Markup, std::move(Read));
    // The lines are moved out of the parse into page lines and the parse's list is cleared, so the
    // returned Parsed holds no lines.
    std::vector<FormPageLine> lines;
    lines.reserve(r.Parsed.Lines.size());
    for (ServerFormParse::Line &l : r.Parsed.Lines)
        lines.push_back({std::move(l.Text), l.Colour});
    r.Parsed.Lines.clear();
    r.Conditional = ConditionalForm(lines);
    m_pages.SetHeader(r.Index, Arrived.Header);
    m_pages.Fill(r.Index, PageContent::List, std::move(lines), std::move(r.Parsed.Commands),
                 Arrived.Answer, Arrived.Received, r.Parsed.WidestLine);
    // A conditional form gets an empty stamp and Marked. An error form is stamped current even
    // when its tail reads as conditional.
    if (r.Conditional && !r.Parsed.ErrorForm)
        m_pages.SetFreshness(r.Index, "", PageFreshness::Marked);
    else
        m_pages.SetFreshness(r.Index, m_session.DataStamp, PageFreshness::Current);
    return r;
}

void PageAnswers::FillLinesPage(int Index, PageContent Content, const std::string &Shown,
                                const ArrivedAnswer &Arrived)
{
    std::vector<FormPageLine> lines;
    // Each CRLF-separated line gets colour 0. No command table goes with a text page.
    for (std::string &l : SplitCrLfLines(Shown))
        lines.push_back({std::move(l), 0});
    m_pages.SetHeader(Index, Arrived.Header);
    m_pages.Fill(Index, Content, std::move(lines), {}, Arrived.Answer, Arrived.Received);
}

int PageAnswers::MarkFailed(const std::string &Caption)
{
    const int i = m_pages.IndexOf(Caption);
    // An unknown caption changes nothing and returns -1.
    if (i >= 0)
        m_pages.SetFreshness(i, "0", PageFreshness::Stale);
    return i;
}

bool ConditionalForm(const std::vector<FormPageLine> &Lines)
{
    std::string tail;
    // Whole lines are prepended from the last one while the tail is under 200 characters, so it
    // can pass 200 by one line. For example, two 150-character lines give 152 characters after the
    // first line and 304 after the second, and the loop stops.
    for (auto l = Lines.rbegin(); l != Lines.rend() && tail.size() < 200; ++l)
        tail = l->Text + "\r\n" + tail;
    return FormIsConditional(tail);
}

} // namespace qdm
