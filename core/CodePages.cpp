#include "core/CodePages.h"

#include "core/TextHelpers.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

// The 32-byte blocks below never cross a call between differently compiled
// functions, so the ABI note about them does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace qdm {

namespace {

using ByteTable = std::array<unsigned char, 256>;

constexpr ByteTable MakeWinToDos()
{
    ByteTable t{};
    for (int b = 0; b < 256; ++b) {
        int r = b;
        if (b >= 0xC0 && b <= 0xEF)
            r = b - 0x40; // А..п
        else if (b >= 0xF0)
            r = b - 0x10; // р..я
        else if (b == 0xB7)
            r = 0xFA; // the field separator
        else if (b == 0x7F)
            r = 0xFE;
        t[b] = static_cast<unsigned char>(r); // Ё (0xA8) and ё (0xB8) stay as they are
    }
    return t;
}

constexpr ByteTable MakeDosToWin()
{
    ByteTable t{};
    for (int b = 0; b < 256; ++b) {
        int r = b;
        if (b >= 0x80 && b <= 0xAF)
            r = b + 0x40;
        else if (b >= 0xE0 && b <= 0xEF)
            r = b + 0x10;
        else if (b == 0xFA)
            r = 0xB7;
        else if (b == 0xFE)
            r = 0x7F;
        t[b] = static_cast<unsigned char>(r); // box drawing 0xB0-0xDF passes through
    }
    return t;
}

// Single-line box drawing only; double-line characters are left alone.
constexpr ByteTable MakeDosGraphicsToAscii()
{
    ByteTable t{};
    for (int b = 0; b < 256; ++b)
        t[b] = static_cast<unsigned char>(b);
    t[0xB3] = '|';
    t[0xC4] = '-';
    t[0xC5] = '+';
    for (int b : {0xB4, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xD9, 0xDA})
        t[b] = ' ';
    return t;
}

constexpr ByteTable kWinToDos = MakeWinToDos();
constexpr ByteTable kDosToWin = MakeDosToWin();
constexpr ByteTable kDosGraphicsToAscii = MakeDosGraphicsToAscii();

constexpr ByteTable MakeDosTextToWin()
{
    ByteTable t{};
    for (int b = 0; b < 256; ++b)
        t[b] = kDosToWin[kDosGraphicsToAscii[b]];
    return t;
}

constexpr ByteTable kDosTextToWin = MakeDosTextToWin();

static_assert(kWinToDos[0xC0] == 0x80 && kWinToDos[0xEF] == 0xAF && kWinToDos[0xF0] == 0xE0);
static_assert(kWinToDos[0xFF] == 0xEF && kWinToDos[0xB7] == 0xFA && kWinToDos[0xA8] == 0xA8);
static_assert(kDosToWin[0xFA] == 0xB7 && kDosToWin[0xFE] == 0x7F && kDosToWin[0xF0] == 0xF0);
static_assert(kDosTextToWin[0xC4] == '-' && kDosTextToWin[0x80] == 0xC0);

// The conversions of every request and every answer run over texts of many
// megabytes, so the two hot maps are also written as comparisons on a block
// of bytes at a time (GCC/Clang vector extensions): 16 bytes on any machine,
// 32 where the processor has AVX2 (chosen once at run time). The kernels
// compute the same function as the tables, which the tests check for every
// byte; the tables finish the last bytes of a text.
typedef unsigned char Bytes16 __attribute__((vector_size(16)));
typedef unsigned char Bytes32 __attribute__((vector_size(32)));
typedef signed char SignedBytes16 __attribute__((vector_size(16)));
typedef signed char SignedBytes32 __attribute__((vector_size(32)));

template <typename V> struct SignedOf;
template <> struct SignedOf<Bytes16> {
    using type = SignedBytes16;
};
template <> struct SignedOf<Bytes32> {
    using type = SignedBytes32;
};

template <typename V> [[gnu::always_inline]] inline V Load(const unsigned char *p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename V> [[gnu::always_inline]] inline void Store(unsigned char *p, V v)
{
    std::memcpy(p, &v, sizeof v);
}

// A lane mask (0xFF where a comparison holds) as bytes.
template <typename V, typename M> [[gnu::always_inline]] inline V Mask(M m)
{
    return reinterpret_cast<V>(m);
}

// Byte B in every lane. For GCC the empty asm hides the value from the
// compiler, so it keeps such constants in registers or memory across the
// loop instead of building each one anew inside it (which GCC otherwise does
// with AVX2). Clang hoists them by itself, and it checks the constraint
// against the features of this template (no AVX), where a 32-byte operand
// in an "x" register is an error.
template <typename V> [[gnu::always_inline]] inline V K(unsigned char B)
{
    V v = V{} + B;
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
    asm("" : "+x"(v));
#endif
    return v;
}

// Unsigned Lo <= x <= Hi per lane, as a mask: shifted so that the range
// starts at the lowest signed value, one signed comparison does it.
template <unsigned char Lo, unsigned char Hi, typename V>
[[gnu::always_inline]] inline V InRange(V x)
{
    using Signed = typename SignedOf<V>::type;
    const V shifted = Lo == 0x80 ? x : V(x + K<V>(static_cast<unsigned char>(0x80 - Lo)));
    return Mask<V>(reinterpret_cast<Signed>(shifted) <
                   reinterpret_cast<Signed>(K<V>(static_cast<unsigned char>(0x80 + Hi - Lo + 1))));
}

template <typename V> [[gnu::always_inline]] inline V Is(V x, unsigned char B)
{
    return Mask<V>(x == K<V>(B));
}

// Bits to flip in the lanes that hold From so that they read To.
template <typename V>
[[gnu::always_inline]] inline V Flip(V x, unsigned char From, unsigned char To)
{
    return Is(x, From) & K<V>(From ^ To);
}

struct WinToDosKernel {
    template <typename V> [[gnu::always_inline]] static V Map(V x)
    {
        // 0xC0-0xEF: - 0x40; 0xF0-0xFF: - 0x10.
        const V sub = (InRange<0xC0, 0xEF>(x) & K<V>(0x40)) | (InRange<0xF0, 0xFF>(x) & K<V>(0x10));
        return (x ^ Flip(x, 0xB7, 0xFA) ^ Flip(x, 0x7F, 0xFE)) - sub;
    }
};

struct DosTextToWinKernel {
    template <typename V> [[gnu::always_inline]] static V Map(V x)
    {
        // Letters: 0x80-0xAF + 0x40, 0xE0-0xEF + 0x10. None of the special
        // bytes below lies in these ranges, so their flips (which give their
        // fixed outputs) apply to the byte as it is.
        const V add = (InRange<0x80, 0xAF>(x) & K<V>(0x40)) | (InRange<0xE0, 0xEF>(x) & K<V>(0x10));
        // Single-line box drawing; blanks are 0xB4, 0xBF-0xC3, 0xD9-0xDA.
        const V blank = Is(x, 0xB4) | InRange<0xBF, 0xC3>(x) | InRange<0xD9, 0xDA>(x);
        const V flip = Flip(x, 0xFA, 0xB7) | Flip(x, 0xFE, 0x7F) | Flip(x, 0xB3, '|') |
                       Flip(x, 0xC4, '-') | Flip(x, 0xC5, '+') | (blank & (x ^ K<V>(' ')));
        return (x ^ flip) + add;
    }
};

// Converts whole blocks of in into out; returns how many bytes it did. Out
// may be the same buffer as in: each block is read before it is written.
template <typename Kernel, typename V>
[[gnu::always_inline]] inline size_t MapBlocks(const unsigned char *in, unsigned char *out,
                                               size_t n)
{
    size_t i = 0;
    for (; i + sizeof(V) <= n; i += sizeof(V))
        Store(out + i, Kernel::template Map<V>(Load<V>(in + i)));
    return i;
}

template <typename Kernel> size_t MapBlocks16(const unsigned char *in, unsigned char *out, size_t n)
{
    return MapBlocks<Kernel, Bytes16>(in, out, n);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// A block into out + i: cached, or (Stream) written around the caches, to a
// 32-byte aligned address.
template <bool Stream>
__attribute__((target("avx2"))) inline void Store32(unsigned char *p, __m256i v)
{
    if constexpr (Stream)
        _mm256_stream_si256(reinterpret_cast<__m256i *>(p), v);
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), v);
}

// One block mapped through memory: no vector crosses a call between code
// built with and without AVX, which Clang refuses as an ABI change. Inlined,
// the block stays in a register.
template <typename Kernel>
[[gnu::always_inline]] inline void MapBlock32(const unsigned char *in, unsigned char *out)
{
    Store(out, Kernel::template Map<Bytes32>(Load<Bytes32>(in)));
}

template <typename Kernel, bool Stream>
__attribute__((target("avx2"))) size_t MapBlocks32(const unsigned char *in, unsigned char *out,
                                                   size_t n)
{
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        if constexpr (Stream) {
            alignas(32) unsigned char block[32];
            MapBlock32<Kernel>(in + i, block);
            Store32<true>(out + i, _mm256_load_si256(reinterpret_cast<const __m256i *>(block)));
        } else {
            MapBlock32<Kernel>(in + i, out + i);
        }
    }
    return i;
}

// DosTextToWin with byte shuffles as 16-entry tables: what a letter adds
// depends on the high nibble only, and the special bytes (box drawing, the
// separator, 0xFE) sit in the rows 0xB_, 0xC_, 0xD_ and 0xF_, each looked up
// by its low nibble. A row's index is x - row, saturated past 0x7F for bytes
// outside the row so that the shuffle gives 0 there.
// Flips are From ^ To; a blank is 0x20.
alignas(16) constexpr unsigned char kAddByHigh[16] = {0,    0,    0,    0, 0, 0, 0,    0,
                                                      0x40, 0x40, 0x40, 0, 0, 0, 0x10, 0};
alignas(16) constexpr unsigned char kRowB[16] = {0, 0, 0, 0xB3 ^ '|', 0xB4 ^ ' ', 0, 0, 0,
                                                 0, 0, 0, 0,          0,          0, 0, 0xBF ^ ' '};
alignas(16) constexpr unsigned char kRowC[16] = {
    0xC0 ^ ' ', 0xC1 ^ ' ', 0xC2 ^ ' ', 0xC3 ^ ' ', 0xC4 ^ '-', 0xC5 ^ '+', 0, 0,
    0,          0,          0,          0,          0,          0,          0, 0};
alignas(16) constexpr unsigned char kRowD[16] = {0, 0,          0,          0, 0, 0, 0, 0,
                                                 0, 0xD9 ^ ' ', 0xDA ^ ' ', 0, 0, 0, 0, 0};
alignas(16) constexpr unsigned char kRowF[16] = {0, 0, 0,           0, 0, 0, 0,           0,
                                                 0, 0, 0xFA ^ 0xB7, 0, 0, 0, 0xFE ^ 0x7F, 0};

__attribute__((target("avx2"))) inline __m256i Table16(const unsigned char *t)
{
    return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i *>(t)));
}

// The entries of Table for the bytes of x in the row Base..Base+15, 0 for
// the other bytes: their index x - Base saturates past 0x7F, which the
// shuffle reads as 0.
__attribute__((target("avx2"))) inline __m256i RowLookup(__m256i x, __m256i table, char base)
{
    const __m256i index =
        _mm256_adds_epu8(_mm256_sub_epi8(x, _mm256_set1_epi8(base)), _mm256_set1_epi8(0x70));
    return _mm256_shuffle_epi8(table, index);
}

// DosTextToWin with byte shuffles as 16-entry tables: what a letter adds
// depends on the high nibble only, and the special bytes (box drawing, the
// separator, 0xFE) sit in the rows 0xB_, 0xC_, 0xD_ and 0xF_, each looked up
// by its low nibble.
template <bool Stream>
__attribute__((target("avx2"))) size_t MapDosTextToWin32(const unsigned char *in,
                                                         unsigned char *out, size_t n)
{
    const __m256i addByHigh = Table16(kAddByHigh);
    const __m256i rowB = Table16(kRowB), rowC = Table16(kRowC), rowD = Table16(kRowD),
                  rowF = Table16(kRowF);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + i));
        const __m256i high = _mm256_and_si256(_mm256_srli_epi16(x, 4), nibble);
        const __m256i add = _mm256_shuffle_epi8(addByHigh, high);
        const __m256i flip = _mm256_or_si256(
            _mm256_or_si256(RowLookup(x, rowB, '\xB0'), RowLookup(x, rowC, '\xC0')),
            _mm256_or_si256(RowLookup(x, rowD, '\xD0'), RowLookup(x, rowF, '\xF0')));
        Store32<Stream>(out + i, _mm256_add_epi8(_mm256_xor_si256(x, flip), add));
    }
    return i;
}

bool HasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init(); // safe even before the runtime's own start-up
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

template <typename Kernel, bool Stream>
__attribute__((target("avx2"))) size_t MapAvx2(const unsigned char *in, unsigned char *out,
                                               size_t n)
{
    if constexpr (std::is_same_v<Kernel, DosTextToWinKernel>)
        return MapDosTextToWin32<Stream>(in, out, n);
    else
        return MapBlocks32<Kernel, Stream>(in, out, n);
}
#endif

// From this size on a text is written around the caches, as memcpy does
// with large copies: it would not stay in them anyway, and each cache line
// written there would first be read from memory.
constexpr size_t kStreamFrom = 8u << 20;

template <typename Kernel>
void MapBytesFast(const unsigned char *in, unsigned char *out, size_t n, const ByteTable &Table)
{
    size_t i = 0;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (HasAvx2() && n >= kStreamFrom) {
        for (; reinterpret_cast<std::uintptr_t>(out + i) % 32 != 0; ++i)
            out[i] = Table[in[i]];
        i += MapAvx2<Kernel, true>(in + i, out + i, n - i);
        _mm_sfence(); // the streamed blocks are visible before the text is handed on
    } else if (HasAvx2()) {
        i = MapAvx2<Kernel, false>(in, out, n);
    }
#endif
    i += MapBlocks16<Kernel>(in + i, out + i, n - i);
    for (; i < n; ++i)
        out[i] = Table[in[i]];
}

std::string MapBytes(std::string_view S, const ByteTable &Table)
{
    std::string R(S.size(), '\0');
    const auto *in = reinterpret_cast<const unsigned char *>(S.data());
    auto *out = reinterpret_cast<unsigned char *>(R.data());
    for (size_t i = 0; i < S.size(); ++i)
        out[i] = Table[in[i]];
    return R;
}

template <typename Kernel>
void MapInto(std::string_view S, std::string &Out, const ByteTable &Table)
{
    const auto *in = reinterpret_cast<const unsigned char *>(S.data());
    const bool inPlace = S.data() == Out.data() && S.size() == Out.size();
    const std::less<const char *> before; // a total order, also across objects
    const bool overlaps = !S.empty() && !Out.empty() && before(S.data(), Out.data() + Out.size()) &&
                          before(Out.data(), S.data() + S.size());
    if (!inPlace && overlaps) { // a part of Out: convert aside, Out may move
        std::string R(S.size(), '\0');
        MapBytesFast<Kernel>(in, reinterpret_cast<unsigned char *>(R.data()), S.size(), Table);
        Out = std::move(R);
        return;
    }
    if (!inPlace)
        Out.resize(S.size()); // a same-size resize neither moves nor fills
    MapBytesFast<Kernel>(in, reinterpret_cast<unsigned char *>(Out.data()), S.size(), Table);
}

} // namespace

std::string WinToDos(std::string_view S, int Charset)
{
    std::string R;
    WinToDosInto(S, Charset, R);
    return R;
}

void WinToDosInto(std::string_view S, int Charset, std::string &Out)
{
    if (Charset != 255) {
        if (S.data() != Out.data() || S.size() != Out.size())
            Out = std::string(S); // a copy first: S may view a part of Out
        return;
    }
    MapInto<WinToDosKernel>(S, Out, kWinToDos);
}

std::string DosToWin(std::string_view S)
{
    return MapBytes(S, kDosToWin);
}

std::string DosGraphicsToAscii(std::string_view S)
{
    return MapBytes(S, kDosGraphicsToAscii);
}

std::string DosTextToWin(std::string_view S, int Mode)
{
    std::string R;
    DosTextToWinInto(S, R, Mode);
    return R;
}

void DosTextToWinInto(std::string_view S, std::string &Out, int Mode)
{
    MapInto<DosTextToWinKernel>(S, Out, kDosTextToWin);
}

std::string CleanTableLine(std::string_view S, char C)
{
    std::string R = RemoveChar('+', RemoveChar('-', std::string(S)));
    return TrimCopy(ReplaceChar('|', C, R));
}

namespace {

// Unicode of the graphics of code page 866, the bytes 0xB0..0xDF in order:
// shades, box drawing, blocks.
constexpr char32_t kDosGraphics[] = {
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580};

} // namespace

int BoxDrawingDosByte(char32_t Cp)
{
    for (int b = 0xB3; b <= 0xDA; ++b)
        if (kDosGraphics[b - 0xB0] == Cp)
            return b;
    return -1;
}

char32_t DosGraphicUnicode(unsigned char B)
{
    return B >= 0xB0 && B <= 0xDF ? kDosGraphics[B - 0xB0] : 0;
}

} // namespace qdm
