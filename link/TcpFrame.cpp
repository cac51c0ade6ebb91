/*
 * Packs and frames the bridge's payloads. A request is compressed, then enciphered by PackRequest,
 * and wrapped by EncodeFrame. An answer's length is checked by ParseFrameLength before
 * UnpackAnswer reverses the packing in the same buffer.
 */
#include "link/TcpFrame.h"

#include "core/Session.h"
#include "core/Win1251.h"
#include "link/LinkTexts.h"
#include "platform/Qddll.h"

namespace qdm {

std::array<unsigned char, 4> FrameLengthBytes(std::uint32_t Size)
{
    // Each cast keeps only the low byte of its shift, so 300 gives 00 00 01 2C.
    return {static_cast<unsigned char>(Size >> 24), static_cast<unsigned char>(Size >> 16),
            static_cast<unsigned char>(Size >> 8), static_cast<unsigned char>(Size)};
}

std::string EncodeFrame(const std::string &Payload)
{
    const auto len = FrameLengthBytes(static_cast<std::uint32_t>(Payload.size()));
    std::string frame(reinterpret_cast<const char *>(len.data()), len.size());
    frame += Payload;
    return frame;
}

std::optional<std::uint32_t> ParseFrameLength(const unsigned char Bytes[4])
{
    const std::uint32_t n =
        static_cast<std::uint32_t>(Bytes[0]) << 24 | static_cast<std::uint32_t>(Bytes[1]) << 16 |
        static_cast<std::uint32_t>(Bytes[2]) << 8 | static_cast<std::uint32_t>(Bytes[3]);
    // Bytes 00 00 01 00 give 256; a zero length or one above the bound is refused here, before a
    // buffer of that size is made.
    if (n == 0 || n > MaxFramePayload)
        return std::nullopt;
    return n;
}

void SplitDataStamp(const std::string &Text, std::string &Stamp, std::size_t &BodyPos)
{
    static const std::string marker = "DUVO*END";
    const auto p = Text.find(marker);
    if (p == std::string::npos) {
        BodyPos = 0;
        return;
    }
    Stamp = Text.substr(0, p);
    // The extra 1 makes the position 1-based: for "ABCDUVO*ENDxyz" the marker starts at index 3,
    // so BodyPos is 12, the 1-based place of "x".
    BodyPos = p + 1 + marker.size();
}

std::optional<std::string> PackRequest(Session &S, std::string Text)
{
    S.ShowStatus("Компрессия..."_w, 3);
    if (!qddll::compress(Text))
        return std::nullopt;
    S.ShowStatus("Шифровка..."_w, 2);
    if (!qddll::encrypt(Text, qddll::kKey))
        return std::nullopt;
    return Text;
}

LinkOutcome UnpackAnswer(std::string &Buffer)
{
    if (!qddll::decrypt(Buffer, qddll::kKey)) {
        Buffer = DecryptFailureText();
        return LinkOutcome::DecipherFailure;
    }
    std::uint64_t declared = 0;
    // When the library can read a declared size, an oversized answer is refused before any
    // inflating; otherwise the bound passed to decompress still applies.
    if (qddll::declaredSize(Buffer, &declared) && declared > MaxAnswerText) {
        Buffer = AnswerTooLargeText(declared, MaxAnswerText);
        return LinkOutcome::DecompressFailure;
    }
    if (!qddll::decompress(Buffer, MaxAnswerText)) {
        Buffer = DecompressFailureText();
        return LinkOutcome::DecompressFailure;
    }
    return LinkOutcome::Answered;
}

} // namespace qdm
