// The state of the link as the status bar shows it: the connection icon,
// the direction and speed of the last transfer, and "On-line". The
// exchanges report to the `LinkStatus` of their `Link`; it keeps the values
// (the system's `ConnectionIcon`, `RateIcon`, `RateText`, `RateUnitText`),
// puts the texts into the status panels through the session's `ShowStatus`
// and announces the pictures that change (`Changed`). The values stay until
// the next exchange changes them.
#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace qdm {

class Session;

using LinkClock = std::chrono::steady_clock;

// Bits per second of Bytes moved in ElapsedMs milliseconds (measured with a
// monotonic clock, `QElapsedTimer`), or -1 when no time passed. The whole
// time counts, hours included. A rate beyond the 32-bit range gives -1 too.
std::int32_t TransferRate(std::int64_t ElapsedMs, std::int64_t Bytes);

// The number and unit texts of Rate as the rate panel shows them; none for
// a rate outside -1 and 0..999999999.
struct TransferRateText {
    std::string Text;
    std::string Unit;
};
std::optional<TransferRateText> TransferRateTexts(std::int32_t Rate);

// What the status bar's link and rate panels draw.
struct LinkStatusIcons {
    // 0 failed, 4 connecting, 5 waiting for the answer, 3 connected or done.
    int ConnectionIcon = 0;
    // The direction of the last transfer: 0 sent, 1 received.
    int RateIcon = 0;
    // A transfer's speed has been shown (the rate panel has a text).
    bool RateShown = false;
    bool operator==(const LinkStatusIcons &) const = default;
};

class LinkStatus : public QObject {
    Q_OBJECT
public:
    explicit LinkStatus(Session &S, QObject *parent = nullptr);

    int ConnectionIcon() const { return m_icons.ConnectionIcon; }
    int RateIcon() const { return m_icons.RateIcon; }
    const std::string &RateText() const { return m_rateText; }
    const std::string &RateUnitText() const { return m_rateUnitText; }
    const LinkStatusIcons &Icons() const { return m_icons; }

    // `ConnectionIcon` := Index; the panels show the link again.
    void SetConnectionIcon(int Index);
    // Direction 0 sent, 1 received. Rates of -1 and 0..999999999 are shown;
    // any other changes nothing.
    void ShowTransferRate(std::int32_t Rate, int Direction);
    // "On-line" into status panel 2, beside the link's picture.
    void SetOnline();
    // The link's two status panels show the link again: panel 2 "On-line",
    // panel 3 the last rate (`RateText` + " " + `RateUnitText`). The icon and
    // rate routines end with it, and the bridge calls it after the packing
    // texts it shows there ("Компрессия...", "Шифровка..."), so none of them
    // stays. Each of these four announces `Changed`.
    void ShowLinkPanels();

signals:
    // The icons changed (or were set again): the status bar is repainted now.
    void Changed(const LinkStatusIcons &Icons);

private:
    Session &m_session;
    LinkStatusIcons m_icons;
    std::string m_rateText;
    std::string m_rateUnitText;
};

} // namespace qdm
