// Our compression and cipher library, in place of the maker's closed one.
// Both the client and the stand-in server pack and unpack with it:
//   pack:   compress, then encrypt
//   unpack: decrypt, then decompress
// Each call replaces `bytes` by its result. Failures are a false return and
// leave `bytes` unspecified; nothing throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qdm::qddll {

// The key every caller passes: 32 Latin letters and digits.
inline constexpr char kKey[] = "R3T7W1Y5U9P2L6K8J4H0m5n3q8s1v6x2";

bool compress(std::string &bytes);
bool decompress(std::string &bytes);
// The same, refusing a result longer than `maxSize` bytes before it is
// inflated that far.
bool decompress(std::string &bytes, std::size_t maxSize);
// The size a compressed payload says it inflates to; false when `bytes` is
// no compressed payload.
bool declaredSize(const std::string &bytes, std::uint64_t *size);
bool encrypt(std::string &bytes, const char *key);
bool decrypt(std::string &bytes, const char *key);
// The library's version text, "v. 1.8 Crypt".
const char *qddllver();

} // namespace qdm::qddll
