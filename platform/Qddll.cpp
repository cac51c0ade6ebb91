// Formats of our compression and cipher library.
//
// compress:   "QZ" 0x01, the uncompressed size (8 bytes, big-endian), then a
//             zlib stream of the bytes.
// encrypt:    "QE" 0x01, an 8-byte random IV, the GOST 28147-89 ciphertext
//             (CFB mode, the 32 key characters as the 256-bit key), then a
//             32-byte HMAC-SHA256 tag over everything before it. The MAC key
//             is derived from the cipher key, so one key text serves both.
//
// Equal texts give different payloads (fresh IV every call), and a damaged
// or truncated payload fails the tag check instead of deciphering to
// garbage. Decompression refuses any declared size above 256 MiB, any size
// that the stream could not inflate to (deflate expands at most 1032 times),
// and any stream that does not inflate to exactly the declared size; it
// holds only what has been inflated so far, never the declared size up front.
#include "platform/Qddll.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <gcrypt.h>
#include <sys/random.h>
#include <zlib.h>

namespace qdm::qddll {

namespace {

constexpr std::size_t kMaxPlainSize = std::size_t{256} << 20; // 256 MiB
// The most deflate can expand: 1032 bytes of output per byte of input.
constexpr std::uint64_t kMaxRatio = 1032;
constexpr char kZipMagic[3] = {'Q', 'Z', 0x01};
constexpr char kCryptMagic[3] = {'Q', 'E', 0x01};
constexpr std::size_t kMagicSize = 3;
constexpr std::size_t kSizeField = 8;
constexpr std::size_t kIvSize = 8;
constexpr std::size_t kTagSize = 32;
constexpr std::size_t kKeySize = 32;

// The library is set up once per process; the result is fixed for the run.
bool InitGcrypt()
{
    static const bool ok = [] {
        // Another part of the process may have initialised the library
        // already; then it is used as it stands.
        if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P))
            return true;
        if (!gcry_check_version(GCRYPT_VERSION))
            return false;
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        return true;
    }();
    return ok;
}

bool KeyBytes(const char *key, std::array<unsigned char, kKeySize> &out)
{
    if (!key || std::strlen(key) != kKeySize)
        return false;
    std::memcpy(out.data(), key, kKeySize);
    return true;
}

bool MacKey(const std::array<unsigned char, kKeySize> &key,
            std::array<unsigned char, kKeySize> &macKey)
{
    static const char label[] = "QDDLL integrity";
    std::string material(label, sizeof label - 1);
    material.append(reinterpret_cast<const char *>(key.data()), key.size());
    gcry_md_hash_buffer(GCRY_MD_SHA256, macKey.data(), material.data(), material.size());
    return true;
}

// The cipher and MAC handles of this thread, keyed for the last key used:
// every payload of a run uses the same key, and keying a handle (the MAC
// key is derived by a hash) costs more than a small payload's work.
struct KeyedHandles {
    std::array<unsigned char, kKeySize> key{};
    gcry_cipher_hd_t cipher = nullptr;
    gcry_mac_hd_t mac = nullptr;
    ~KeyedHandles() { Drop(); }
    void Drop()
    {
        if (cipher)
            gcry_cipher_close(cipher);
        if (mac)
            gcry_mac_close(mac);
        cipher = nullptr;
        mac = nullptr;
    }
    bool For(const std::array<unsigned char, kKeySize> &k)
    {
        if (cipher && mac && k == key)
            return true;
        Drop();
        std::array<unsigned char, kKeySize> macKey{};
        MacKey(k, macKey);
        if (gcry_cipher_open(&cipher, GCRY_CIPHER_GOST28147, GCRY_CIPHER_MODE_CFB, 0) ||
            gcry_cipher_setkey(cipher, k.data(), k.size()) ||
            gcry_mac_open(&mac, GCRY_MAC_HMAC_SHA256, 0, nullptr) ||
            gcry_mac_setkey(mac, macKey.data(), macKey.size())) {
            Drop();
            return false;
        }
        key = k;
        return true;
    }
};

KeyedHandles &Handles()
{
    thread_local KeyedHandles handles;
    return handles;
}

bool Tag(const std::array<unsigned char, kKeySize> &key, const char *data, std::size_t size,
         unsigned char *tag)
{
    KeyedHandles &h = Handles();
    if (!h.For(key) || gcry_mac_reset(h.mac))
        return false;
    std::size_t len = kTagSize;
    return !gcry_mac_write(h.mac, data, size) && !gcry_mac_read(h.mac, tag, &len) &&
           len == kTagSize;
}

// Enciphers or deciphers `size` bytes at `data` in place.
bool Cipher(bool encrypting, const std::array<unsigned char, kKeySize> &key,
            const unsigned char *iv, char *data, std::size_t size)
{
    KeyedHandles &h = Handles();
    if (!h.For(key) || gcry_cipher_reset(h.cipher) || gcry_cipher_setiv(h.cipher, iv, kIvSize))
        return false;
    if (size == 0)
        return true;
    auto *p = reinterpret_cast<unsigned char *>(data);
    return encrypting ? !gcry_cipher_encrypt(h.cipher, p, size, nullptr, 0)
                      : !gcry_cipher_decrypt(h.cipher, p, size, nullptr, 0);
}

// The zlib streams of this thread, each made on its first use and then
// reset for every call: a deflate stream holds some 260 KB, and making one
// per call would hand that memory to the system and take it back every
// time; a client that only ever sends small texts never makes the full one.
// Small texts (requests, most answers) go through a deflater with a small
// hash table, which a reset clears quickly; large ones through a full one.
// The small one's memory level (3) is the least that still takes a form
// page of a few kilobytes in one or two blocks: every block builds its own
// code trees, which for such texts costs more than finding the matches.
class ZStream {
public:
    enum Kind { SmallDeflater, Deflater, Inflater };
    explicit ZStream(Kind k) : m_kind(k) {}
    ZStream(const ZStream &) = delete;
    ZStream &operator=(const ZStream &) = delete;
    ~ZStream()
    {
        if (m_ready)
            m_kind == Inflater ? ::inflateEnd(&m_z) : ::deflateEnd(&m_z);
    }
    // The stream, reset; nullptr when zlib could not make it.
    z_stream *Reset()
    {
        if (!m_tried) {
            m_tried = true;
            m_ready = Init() == Z_OK;
        }
        if (!m_ready)
            return nullptr;
        const int r = m_kind == Inflater ? ::inflateReset(&m_z) : ::deflateReset(&m_z);
        return r == Z_OK ? &m_z : nullptr;
    }

private:
    int Init()
    {
        switch (m_kind) {
        case SmallDeflater:
            return ::deflateInit2(&m_z, Z_BEST_SPEED, Z_DEFLATED, 15, 3, Z_DEFAULT_STRATEGY);
        case Deflater:
            return ::deflateInit(&m_z, Z_BEST_SPEED);
        case Inflater:
            return ::inflateInit(&m_z);
        }
        return Z_STREAM_ERROR;
    }

    Kind m_kind;
    z_stream m_z{};
    bool m_tried = false;
    bool m_ready = false;
};

struct ZStreams {
    ZStream deflater{ZStream::Deflater}, smallDeflater{ZStream::SmallDeflater};
    ZStream inflater{ZStream::Inflater};
};

constexpr std::size_t kSmallText = 64 * 1024;

ZStreams &Streams()
{
    thread_local ZStreams streams;
    return streams;
}

} // namespace

bool compress(std::string &bytes)
{
    try {
        if (bytes.size() > kMaxPlainSize)
            return false;
        const uLong srcLen = static_cast<uLong>(bytes.size());
        const bool small = bytes.size() <= kSmallText;
        z_stream *stream = (small ? Streams().smallDeflater : Streams().deflater).Reset();
        if (!stream)
            return false;
        z_stream &z = *stream;
        // The bound of the stream's own memory level: a text that does not
        // compress takes a block header every few hundred bytes in the
        // small deflater's stream, more than compressBound allows for.
        uLongf bound = ::deflateBound(&z, srcLen);
        std::string out(kMagicSize + kSizeField + bound, '\0');
        std::memcpy(out.data(), kZipMagic, kMagicSize);
        const std::uint64_t n = bytes.size();
        for (std::size_t i = 0; i < kSizeField; ++i)
            out[kMagicSize + i] = static_cast<char>((n >> (8 * (kSizeField - 1 - i))) & 0xFF);
        z.next_in = reinterpret_cast<Bytef *>(bytes.data());
        z.avail_in = static_cast<uInt>(srcLen);
        z.next_out = reinterpret_cast<Bytef *>(out.data() + kMagicSize + kSizeField);
        z.avail_out = static_cast<uInt>(bound);
        if (::deflate(&z, Z_FINISH) != Z_STREAM_END)
            return false;
        bound = static_cast<uLongf>(z.total_out);
        out.resize(kMagicSize + kSizeField + bound);
        bytes.swap(out);
        return true;
    } catch (...) {
        return false;
    }
}

bool declaredSize(const std::string &bytes, std::uint64_t *size)
{
    if (bytes.size() < kMagicSize + kSizeField ||
        std::memcmp(bytes.data(), kZipMagic, kMagicSize) != 0)
        return false;
    std::uint64_t n = 0;
    for (std::size_t i = 0; i < kSizeField; ++i)
        n = (n << 8) | static_cast<unsigned char>(bytes[kMagicSize + i]);
    *size = n;
    return true;
}

bool decompress(std::string &bytes)
{
    return decompress(bytes, kMaxPlainSize);
}

bool decompress(std::string &bytes, std::size_t maxSize)
{
    try {
        std::uint64_t n = 0;
        if (!declaredSize(bytes, &n))
            return false;
        const std::size_t srcLen = bytes.size() - kMagicSize - kSizeField;
        if (n > kMaxPlainSize || n > maxSize || n > std::uint64_t{srcLen} * kMaxRatio + 64)
            return false;
        z_stream *stream = Streams().inflater.Reset();
        if (!stream)
            return false;
        z_stream &z = *stream;
        // One byte beyond the declared size shows a stream that says more.
        std::string out;
        out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(n, srcLen * 4 + 4096) + 1));
        z.next_in = reinterpret_cast<Bytef *>(bytes.data() + kMagicSize + kSizeField);
        z.avail_in = static_cast<uInt>(srcLen);
        int rc = Z_OK;
        while (rc == Z_OK) {
            if (z.total_out == out.size()) {
                if (out.size() > n) { // more than declared: refuse
                    rc = Z_DATA_ERROR;
                    break;
                }
                out.resize(
                    static_cast<std::size_t>(std::min<std::uint64_t>(n + 1, out.size() * 2)));
            }
            z.next_out = reinterpret_cast<Bytef *>(out.data() + z.total_out);
            z.avail_out = static_cast<uInt>(out.size() - z.total_out);
            rc = ::inflate(&z, Z_NO_FLUSH);
        }
        const bool ok = rc == Z_STREAM_END && z.total_out == n && z.avail_in == 0;
        if (!ok)
            return false;
        out.resize(static_cast<std::size_t>(n));
        bytes.swap(out);
        return true;
    } catch (...) {
        return false;
    }
}

bool encrypt(std::string &bytes, const char *key)
{
    try {
        std::array<unsigned char, kKeySize> k{};
        if (!InitGcrypt() || !KeyBytes(key, k) || bytes.size() > kMaxPlainSize)
            return false;
        std::string out(kMagicSize + kIvSize + bytes.size() + kTagSize, '\0');
        std::memcpy(out.data(), kCryptMagic, kMagicSize);
        auto *iv = reinterpret_cast<unsigned char *>(out.data() + kMagicSize);
        if (::getrandom(iv, kIvSize, 0) != static_cast<ssize_t>(kIvSize))
            gcry_create_nonce(iv, kIvSize);
        char *body = out.data() + kMagicSize + kIvSize;
        if (!bytes.empty())
            std::memcpy(body, bytes.data(), bytes.size());
        if (!Cipher(true, k, iv, body, bytes.size()))
            return false;
        const std::size_t signedSize = kMagicSize + kIvSize + bytes.size();
        if (!Tag(k, out.data(), signedSize,
                 reinterpret_cast<unsigned char *>(out.data() + signedSize)))
            return false;
        bytes.swap(out);
        return true;
    } catch (...) {
        return false;
    }
}

bool decrypt(std::string &bytes, const char *key)
{
    try {
        std::array<unsigned char, kKeySize> k{};
        if (!InitGcrypt() || !KeyBytes(key, k))
            return false;
        if (bytes.size() < kMagicSize + kIvSize + kTagSize ||
            std::memcmp(bytes.data(), kCryptMagic, kMagicSize) != 0)
            return false;
        const std::size_t signedSize = bytes.size() - kTagSize;
        std::array<unsigned char, kTagSize> tag{};
        if (!Tag(k, bytes.data(), signedSize, tag.data()))
            return false;
        // Constant-time comparison of the tags.
        unsigned char diff = 0;
        for (std::size_t i = 0; i < kTagSize; ++i)
            diff |= tag[i] ^ static_cast<unsigned char>(bytes[signedSize + i]);
        if (diff != 0)
            return false;
        unsigned char iv[kIvSize];
        std::memcpy(iv, bytes.data() + kMagicSize, kIvSize);
        std::string out(bytes, kMagicSize + kIvSize, signedSize - kMagicSize - kIvSize);
        if (!Cipher(false, k, iv, out.data(), out.size()))
            return false;
        bytes.swap(out);
        return true;
    } catch (...) {
        return false;
    }
}

const char *qddllver()
{
    return "v. 1.8 Crypt";
}

} // namespace qdm::qddll
