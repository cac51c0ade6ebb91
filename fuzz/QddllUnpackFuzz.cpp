// The compression and cipher library on what arrives: deciphering and
// decompressing any bytes (both sides hold the key, so a peer can make any
// compressed stream arrive deciphered), and the round trips of packing.
#include "FuzzSupport.h"
#include "platform/Qddll.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace qdm;
    const std::string input = fuzz::Bytes(data, size);

    std::string bytes = input;
    qddll::decrypt(bytes, qddll::kKey);
    bytes = input;
    qddll::decompress(bytes);

    bytes = input;
    fuzz::Require(qddll::encrypt(bytes, qddll::kKey) && qddll::decrypt(bytes, qddll::kKey) &&
                  bytes == input);
    fuzz::Require(qddll::compress(bytes) && qddll::decompress(bytes) && bytes == input);
    return 0;
}
