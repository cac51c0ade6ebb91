// The bridge's frame and the packing of its payloads.
//
// A frame is a 4-byte payload length, most significant byte first, then the
// payload. One request frame goes out and one answer frame comes back per
// connection.
#pragma once

#include "link/RequestLink.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace qdm {

class Session;

// The longest answer text the client unpacks (32 MiB): twice what the
// stand-in server ever answers, and more than a form page's list can show.
// A payload that would inflate beyond it is refused before it is inflated.
inline constexpr std::size_t MaxAnswerText = std::size_t{32} << 20;
// The largest answer payload the client accepts: a packed text of
// `MaxAnswerText` with room for the library's headers. A length read from
// the network above it, or of 0, is a failed read, never an allocation.
inline constexpr std::uint32_t MaxFramePayload = (32u << 20) + (1u << 20);

// The 4 length bytes of a payload of Size bytes.
std::array<unsigned char, 4> FrameLengthBytes(std::uint32_t Size);
// The length bytes followed by the payload.
std::string EncodeFrame(const std::string &Payload);
// The payload length the 4 bytes announce; empty when it is 0 or above
// `MaxFramePayload`.
std::optional<std::uint32_t> ParseFrameLength(const unsigned char Bytes[4]);

// Cuts the data-version stamp off an answer: BodyPos := the 1-based position
// of the first "DUVO*END" plus 8 (the first character of the answer proper);
// Stamp := the text before the marker. Without the marker BodyPos is 0 and
// Stamp keeps its value.
void SplitDataStamp(const std::string &Text, std::string &Stamp, std::size_t &BodyPos);

// The bytes of Text compressed, then enciphered (status panels 3 and 2 show
// the steps); none when either step failed.
std::optional<std::string> PackRequest(Session &S, std::string Text);

// Deciphers, then decompresses Buffer in place (to at most
// `MaxAnswerText` bytes): `Answered` when both worked. When deciphering fails, Buffer becomes
// `DecryptFailureText()`
// (`DecipherFailure`); when decompressing fails, `DecompressFailureText()`,
// or `AnswerTooLargeText` when the answer would unpack beyond the bound
// (`DecompressFailure`).
LinkOutcome UnpackAnswer(std::string &Buffer);

} // namespace qdm
