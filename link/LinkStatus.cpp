/*
 * Turns bytes and time into a bit rate and its panel texts, and keeps the icons the status bar
 * draws. Every setter rewrites panels 2 and 3 through the session and emits `Changed`.
 */
#include "link/LinkStatus.h"

#include "core/Session.h"
#include "core/Win1251.h"

#include <limits>

namespace qdm {

std::int32_t TransferRate(std::int64_t ElapsedMs, std::int64_t Bytes)
{
    if (ElapsedMs <= 0)
        return -1;
    // Bytes per millisecond times 8000 gives bits per second: 1000 bytes in 500 ms is 2 × 8000 =
    // 16000.
    const double rate = static_cast<double>(Bytes) / static_cast<double>(ElapsedMs) * 8000.0;
    // Because the test is a negated comparison, every rate at or above 2^31 becomes -1 before the
    // cast.
    if (!(rate < static_cast<double>(std::numeric_limits<std::int32_t>::max()) + 1.0))
        return -1;
    return static_cast<std::int32_t>(rate);
}

std::optional<TransferRateText> TransferRateTexts(std::int32_t Rate)
{
    if (Rate == -1)
        return TransferRateText{"can't calcualte", "бит/сек."_w};
    if (Rate >= 0 && Rate <= 999)
        return TransferRateText{std::to_string(Rate), "бит/сек."_w};
    // Kilo and mega divide by 1024 and 1048576 and drop the fraction: 5000 shows "4 Кбит/сек." and
    // 2500000 shows "2 Мбит/сек.".
    if (Rate >= 1000 && Rate <= 999999)
        return TransferRateText{std::to_string(Rate / 1024), "Кбит/сек."_w};
    if (Rate >= 1000000 && Rate <= 999999999)
        return TransferRateText{std::to_string(Rate / 1048576), "Мбит/сек."_w};
    return std::nullopt;
}

LinkStatus::LinkStatus(Session &S, QObject *parent) : QObject(parent), m_session(S)
{
}

void LinkStatus::SetConnectionIcon(int Index)
{
    m_icons.ConnectionIcon = Index;
    ShowLinkPanels();
}

void LinkStatus::ShowTransferRate(std::int32_t Rate, int Direction)
{
    const std::optional<TransferRateText> texts = TransferRateTexts(Rate);
    if (!texts)
        return;
    m_rateText = texts->Text;
    m_rateUnitText = texts->Unit;
    m_icons.RateIcon = Direction;
    // The number text is never empty, so any rate that gets this far marks the rate panel as
    // shown.
    m_icons.RateShown = !m_rateText.empty();
    ShowLinkPanels();
}

void LinkStatus::SetOnline()
{
    m_session.ShowStatus("On-line", 2);
    emit Changed(m_icons);
}

void LinkStatus::ShowLinkPanels()
{
    m_session.ShowStatus("On-line", 2);
    m_session.ShowStatus(m_rateText.empty() ? std::string() : m_rateText + " " + m_rateUnitText, 3);
    emit Changed(m_icons);
}

} // namespace qdm
