#include "core/CodePages.h"

#include "core/TextHelpers.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <functional>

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

// Unsigned Lo <= x <= Hi per lane, as a mask.
template <unsigned char Lo, unsigned char Hi, typename V>
[[gnu::always_inline]] inline V InRange(V x)
{
    return Mask<V>(V(x - Lo) <= static_cast<unsigned char>(Hi - Lo));
}

// Bits to flip where Mask holds: selecting a constant output for the lanes
// of one input byte is x ^ (the flip of that byte).
template <typename V>
[[gnu::always_inline]] inline V Flip(V mask, unsigned char from, unsigned char to)
{
    return mask & static_cast<unsigned char>(from ^ to);
}

struct WinToDosKernel {
    template <typename V> [[gnu::always_inline]] static V Map(V x)
    {
        // 0xC0-0xEF: - 0x40; 0xF0-0xFF: - 0x10.
        const V sub = (Mask<V>(x >= 0xC0) & 0x40) - (Mask<V>(x >= 0xF0) & 0x30);
        const V flip = Flip(Mask<V>(x == 0xB7), 0xB7, 0xFA) | Flip(Mask<V>(x == 0x7F), 0x7F, 0xFE);
        return (x - sub) ^ flip;
    }
};

struct DosTextToWinKernel {
    template <typename V> [[gnu::always_inline]] static V Map(V x)
    {
        // Letters: 0x80-0xAF + 0x40, 0xE0-0xEF + 0x10; no special byte below
        // lies in these ranges, so the flips apply to the unshifted byte.
        const V add = (InRange<0x80, 0xAF>(x) & 0x40) | (InRange<0xE0, 0xEF>(x) & 0x10);
        V flip = Flip(Mask<V>(x == 0xFA), 0xFA, 0xB7) | Flip(Mask<V>(x == 0xFE), 0xFE, 0x7F);
        // Single-line box drawing: the blanks are 0xB4, 0xBF-0xC3, 0xD9-0xDA.
        flip |= Flip(Mask<V>(x == 0xB3), 0xB3, '|') | Flip(Mask<V>(x == 0xC4), 0xC4, '-') |
                Flip(Mask<V>(x == 0xC5), 0xC5, '+');
        const V blank = Mask<V>(x == 0xB4) | InRange<0xBF, 0xC3>(x) | InRange<0xD9, 0xDA>(x);
        return ((x ^ flip) & ~blank) + add + (blank & ' ');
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
template <typename Kernel>
__attribute__((target("avx2"))) size_t MapBlocks32(const unsigned char *in, unsigned char *out,
                                                   size_t n)
{
    return MapBlocks<Kernel, Bytes32>(in, out, n);
}

bool HasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

template <typename Kernel>
void MapBytesFast(const unsigned char *in, unsigned char *out, size_t n, const ByteTable &Table)
{
    size_t i = 0;
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (HasAvx2())
        i = MapBlocks32<Kernel>(in, out, n);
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

} // namespace qdm
