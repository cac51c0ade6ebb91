#include "link/LinkStatus.h"

#include "core/Win1251.h"

#include <limits>

namespace qdm {

std::int32_t TransferRate(std::int64_t ElapsedMs, std::int64_t Bytes)
{
    if (ElapsedMs <= 0)
        return -1;
    const double rate = static_cast<double>(Bytes) / static_cast<double>(ElapsedMs) * 8000.0;
    if (!(rate < static_cast<double>(std::numeric_limits<std::int32_t>::max()) + 1.0))
        return -1;
    return static_cast<std::int32_t>(rate);
}

bool TransferRateTexts(std::int32_t Rate, std::string &Text, std::string &Unit)
{
    if (Rate == -1) {
        Unit = "бит/сек."_w;
        Text = "can't calcualte";
    } else if (Rate >= 0 && Rate <= 999) {
        Unit = "бит/сек."_w;
        Text = std::to_string(Rate);
    } else if (Rate >= 1000 && Rate <= 999999) {
        Unit = "Кбит/сек."_w;
        Text = std::to_string(Rate / 1024);
    } else if (Rate >= 1000000 && Rate <= 999999999) {
        Unit = "Мбит/сек."_w;
        Text = std::to_string(Rate / 1048576);
    } else {
        return false;
    }
    return true;
}

} // namespace qdm
