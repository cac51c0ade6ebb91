// The client's reading of an answer frame: the 4 length bytes, then the
// payload. Both sides hold the key, so a peer can send any bytes packed: the
// payload is packed as the bridge packs an answer, unpacked as the client
// does, and the data stamp cut off. The payload as it came (not packed)
// must fail to unpack without harm.
#include "FuzzSupport.h"
#include "core/CodePages.h"
#include "core/Session.h"
#include "link/TcpFrame.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qdm;
    if (size < 4)
        return 0;
    const auto length = ParseFrameLength(data);
    fuzz::Require(!length || (*length > 0 && *length <= MaxFramePayload));
    if (!length)
        return 0;
    const std::string payload = fuzz::Bytes(data + 4, std::min<std::size_t>(*length, size - 4));

    std::string raw = payload;
    UnpackAnswer(raw);

    Session S;
    std::optional<std::string> text = PackRequest(S, payload);
    fuzz::Require(text && UnpackAnswer(*text) == LinkOutcome::Answered && *text == payload);
    std::string stamp;
    std::size_t bodyPos = 0;
    const std::string &unpacked = *text;
    SplitDataStamp(unpacked, stamp, bodyPos);
    fuzz::Require(bodyPos <= unpacked.size() + 1);
    DosTextToWin(bodyPos ? std::string_view(unpacked).substr(bodyPos - 1)
                         : std::string_view(unpacked));
    return 0;
}
