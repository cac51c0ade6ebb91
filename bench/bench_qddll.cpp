// Packing (compress + encrypt) and unpacking (decrypt + decompress) of a
// 1 MiB report-like text through our library, beside the raw zlib and raw
// libgcrypt calls doing the same work on the same bytes: deflate at the
// layer's level (fastest), GOST 28147-89 in CFB mode, and the layer's
// HMAC-SHA256 tag over the enciphered bytes (made when packing, checked when
// unpacking). The Ratio benchmarks report layer time / raw time; the target
// is <= 1.2, and the program ends with the two ratios.
#include "RunTimesReporter.h"
#include "platform/Qddll.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <gcrypt.h>
#include <string>
#include <zlib.h>

namespace {

using qdm::qddll::kKey;

// Builds the 1 MiB input on the first call and returns that same string to every benchmark, so all
// of them work on identical bytes.
const std::string &Report()
{
    static const std::string text = [] {
        std::string s;
        int i = 0;
        while (s.size() < (1u << 20)) {
            // Each line mixes fixed bytes with numbers that change from line to line (i*37, i*13
            // mod 100000, i mod 97), so the text repeats the way a report does without being one
            // block copied.
            s += "\xB3 " + std::to_string(100000 + i * 37) + " \xB3 \x8A\xA0\xE1\xE1\xA0 \xB3 " +
                 std::to_string(i * 13 % 100000) + ".00 \xB3 " + std::to_string(i % 97) + "\r\n";
            ++i;
        }
        // The last line usually passes 1,048,576 bytes, so the text is cut back to exactly 1 MiB.
        s.resize(1u << 20);
        return s;
    }();
    return text;
}

std::string RawCompress(const std::string &in)
{
    // compressBound gives the worst-case deflate size, so one allocation is enough; compress2
    // writes the real length back into bound, and the string is cut to it.
    uLongf bound = compressBound(in.size());
    std::string out(bound, '\0');
    compress2(reinterpret_cast<Bytef *>(out.data()), &bound,
              reinterpret_cast<const Bytef *>(in.data()), in.size(), Z_BEST_SPEED);
    out.resize(bound);
    return out;
}

// The caller passes the original size because zlib's format does not record it; uncompress fills a
// buffer of that length.
std::string RawUncompress(const std::string &in, std::size_t size)
{
    std::string out(size, '\0');
    uLongf len = size;
    uncompress(reinterpret_cast<Bytef *>(out.data()), &len,
               reinterpret_cast<const Bytef *>(in.data()), in.size());
    return out;
}

// The HMAC-SHA256 of `bytes` under a key of the layer's size.
std::array<unsigned char, 32> RawTag(const std::string &bytes)
{
    // The tag's cost depends only on the key's 32-byte size, not on its bytes.
    static const unsigned char macKey[32] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    std::array<unsigned char, 32> tag{};
    gcry_mac_hd_t mac;
    gcry_mac_open(&mac, GCRY_MAC_HMAC_SHA256, 0, nullptr);
    gcry_mac_setkey(mac, macKey, sizeof macKey);
    gcry_mac_write(mac, bytes.data(), bytes.size());
    // gcry_mac_read takes the buffer length in and gives back the length written; 32 bytes is the
    // SHA-256 output size.
    std::size_t len = tag.size();
    gcry_mac_read(mac, tag.data(), &len);
    gcry_mac_close(mac);
    return tag;
}

// Enciphers (then tags) or checks the tag of (then deciphers) `bytes`.
void RawCipher(std::string &bytes, bool encrypting)
{
    // When unpacking, the tag is checked over the enciphered bytes before they are deciphered, so
    // both directions hash the same ciphertext; the tag is only kept alive here, not compared.
    if (!encrypting)
        benchmark::DoNotOptimize(RawTag(bytes));
    static const unsigned char iv[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    gcry_cipher_hd_t hd;
    // CFB works like a stream, so the text is enciphered in place with no padding and keeps its
    // length.
    gcry_cipher_open(&hd, GCRY_CIPHER_GOST28147, GCRY_CIPHER_MODE_CFB, 0);
    gcry_cipher_setkey(hd, kKey, 32);
    // The IV is a fixed 8 bytes (GOST's block size), so every run enciphers the same way.
    gcry_cipher_setiv(hd, iv, 8);
    auto *p = reinterpret_cast<unsigned char *>(bytes.data());
    if (encrypting)
        gcry_cipher_encrypt(hd, p, bytes.size(), nullptr, 0);
    else
        gcry_cipher_decrypt(hd, p, bytes.size(), nullptr, 0);
    gcry_cipher_close(hd);
    if (encrypting)
        benchmark::DoNotOptimize(RawTag(bytes));
}

std::string LayerPack(const std::string &in)
{
    // The layer's calls work on the string in place, so the input is copied first; compression
    // must come before encryption, since ciphertext does not shrink.
    std::string s = in;
    qdm::qddll::compress(s);
    qdm::qddll::encrypt(s, kKey);
    return s;
}

void BM_LayerPack(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LayerPack(Report()));
    // Throughput counts input bytes (1 MiB per iteration) for both packing and unpacking, so the
    // two rates compare directly.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Report().size()));
}

void BM_LayerUnpack(benchmark::State &state)
{
    // Packed once outside the loop; each iteration copies it because decrypt and decompress
    // overwrite their argument.
    const std::string packed = LayerPack(Report());
    for (auto _ : state) {
        std::string s = packed;
        qdm::qddll::decrypt(s, kKey);
        qdm::qddll::decompress(s);
        benchmark::DoNotOptimize(s);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Report().size()));
}

void BM_RawZlibCompress(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(RawCompress(Report()));
}

void BM_RawZlibUncompress(benchmark::State &state)
{
    // Compressed once, so the loop times only inflation.
    const std::string z = RawCompress(Report());
    for (auto _ : state)
        benchmark::DoNotOptimize(RawUncompress(z, Report().size()));
}

void BM_RawGostEncrypt(benchmark::State &state)
{
    // The cipher runs over compressed bytes, the same input the layer enciphers after its own
    // compress.
    const std::string z = RawCompress(Report());
    for (auto _ : state) {
        std::string s = z;
        RawCipher(s, true);
        benchmark::DoNotOptimize(s);
    }
}

void BM_RawGostDecrypt(benchmark::State &state)
{
    std::string z = RawCompress(Report());
    // Enciphered and tagged outside the loop, so the loop times only the tag check and
    // deciphering.
    RawCipher(z, true);
    for (auto _ : state) {
        std::string s = z;
        RawCipher(s, false);
        benchmark::DoNotOptimize(s);
    }
}

// Measures wall time on the steady clock, which changes to the system clock do not affect.
template <class F> double Seconds(F &&f, int n)
{
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
        f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Each iteration times the layer and the two raw calls alternately, so both
// see the same machine state; the counter is the ratio of the sums.
void BM_PackRatio(benchmark::State &state)
{
    const std::string z = RawCompress(Report());
    double layer = 0, raw = 0;
    for (auto _ : state) {
        layer += Seconds([] { benchmark::DoNotOptimize(LayerPack(Report())); }, 1);
        raw += Seconds(
            [&] {
                std::string c = RawCompress(Report());
                RawCipher(c, true);
                benchmark::DoNotOptimize(c);
            },
            1);
    }
    // A ratio of sums weights each iteration by its time; for example, 36 ms of layer over 30 ms
    // of raw gives 1.2, the edge of the target.
    state.counters["ratio"] = layer / raw;
}

void BM_UnpackRatio(benchmark::State &state)
{
    const std::string packed = LayerPack(Report());
    std::string enc = RawCompress(Report());
    RawCipher(enc, true);
    double layer = 0, raw = 0;
    for (auto _ : state) {
        layer += Seconds(
            [&] {
                std::string s = packed;
                qdm::qddll::decrypt(s, kKey);
                qdm::qddll::decompress(s);
                benchmark::DoNotOptimize(s);
            },
            1);
        raw += Seconds(
            [&] {
                std::string s = enc;
                RawCipher(s, false);
                // The raw unpacking follows the layer's order: tag check and deciphering, then
                // inflation to the known 1 MiB.
                benchmark::DoNotOptimize(RawUncompress(s, Report().size()));
            },
            1);
    }
    state.counters["ratio"] = layer / raw;
}

} // namespace

BENCHMARK(BM_LayerPack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerUnpack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawZlibCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawZlibUncompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGostEncrypt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGostDecrypt)->Unit(benchmark::kMillisecond);
// A fixed iteration count adds "/iterations:30" to the run's name, which main uses to look the run
// up.
BENCHMARK(BM_PackRatio)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_UnpackRatio)->Unit(benchmark::kMillisecond)->Iterations(30);

int main(int argc, char **argv)
{
    qdm::bench::RunTimesReporter reporter;
    // If the runs fail, the program returns 1 and prints no ratios.
    if (!qdm::bench::RunBenchmarks(argc, argv, reporter))
        return 1;
    qdm::bench::PrintRatio("packing over raw zlib + cipher + tag",
                           reporter.Ratio("BM_PackRatio/iterations:30", "ratio"), "<= 1.2");
    qdm::bench::PrintRatio("unpacking over raw tag + cipher + zlib",
                           reporter.Ratio("BM_UnpackRatio/iterations:30", "ratio"), "<= 1.2");
    return 0;
}
