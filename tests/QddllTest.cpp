/*
 * Checks the qddll compress, encrypt, decrypt and decompress calls, which are used in that order
 * to pack a text and in reverse to unpack it. Round trips must give back every text exactly, from
 * empty to large and incompressible. Equal texts must pack differently, and any damage,
 * truncation, extra byte or wrong key must make decrypt fail. Decompress must refuse a wrong or
 * oversized declared length, honour a caller's size limit, and work from several threads at once.
 */
#include "platform/Qddll.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace qdm::qddll;

namespace {

// EXPECT inside a helper reports a failed step but still returns the string.
std::string Pack(std::string s)
{
    EXPECT_TRUE(compress(s));
    EXPECT_TRUE(encrypt(s, kKey));
    return s;
}

bool Unpack(std::string &s)
{
    // The && stops at the first failing step, so decompress never sees text that failed to
    // decrypt.
    return decrypt(s, kKey) && decompress(s);
}

// Repeated numbered lines cut to exactly size bytes, so the text compresses well.
std::string ReportLike(std::size_t size)
{
    std::string s;
    int i = 0;
    while (s.size() < size)
        s += "\xB3 " + std::to_string(i++) +
             " \xB3 \xAF\xE0\xA8\xE5\xAE\xA4 \xB3  12345.67 \xB3\r\n";
    s.resize(size);
    return s;
}

} // namespace

TEST(Qddll, VersionText)
{
    EXPECT_STREQ(qddllver(), "v. 1.8 Crypt");
}

TEST(Qddll, RoundTripOfVariousTexts)
{
    std::string allBytes;
    for (int b = 0; b < 256; ++b)
        allBytes += static_cast<char>(b);
    const std::vector<std::string> texts = {"", "A", "ZRKVERSION.IN\r\n\xB7\xB7", allBytes,
                                            ReportLike(300000)};
    for (const auto &t : texts) {
        std::string s = Pack(t);
        ASSERT_TRUE(Unpack(s)) << "size " << t.size();
        EXPECT_EQ(s, t);
    }
}

TEST(Qddll, EqualTextsGiveDifferentPayloads)
{
    const std::string a = Pack("the same text");
    const std::string b = Pack("the same text");
    EXPECT_NE(a, b);
}

TEST(Qddll, DamagedPayloadsFailInsteadOfDecodingToGarbage)
{
    const std::string good = Pack(ReportLike(5000));
    std::vector<std::string> bad;
    // One bit is flipped at the start, at offset 5, in the middle and at the last byte. Each must
    // fail decrypt, as must truncation, an empty string and a trailing byte.
    for (std::size_t pos : {std::size_t{0}, std::size_t{5}, good.size() / 2, good.size() - 1}) {
        std::string s = good;
        s[pos] = static_cast<char>(s[pos] ^ 0x01);
        bad.push_back(s);
    }
    bad.push_back(good.substr(0, good.size() - 1)); // truncated
    bad.push_back(good.substr(0, 10));
    bad.push_back("");
    bad.push_back(good + "x"); // trailing byte
    for (auto &s : bad)
        EXPECT_FALSE(decrypt(s, kKey));

    std::string wrongKey = good;
    // A key other than kKey fails, and so do a short key and nullptr.
    EXPECT_FALSE(decrypt(wrongKey, "00000000000000000000000000000000"));
    std::string shortKey = good;
    EXPECT_FALSE(decrypt(shortKey, "short"));
    EXPECT_FALSE(decrypt(shortKey, nullptr));
}

TEST(Qddll, DecompressRefusesBadStreamsAndBombs)
{
    std::string ok = "some text some text some text";
    ASSERT_TRUE(compress(ok));

    std::string wrongSize = ok;
    wrongSize[3 + 7] = static_cast<char>(wrongSize[3 + 7] + 1); // declared size off by one
    EXPECT_FALSE(decompress(wrongSize));

    std::string bomb = ok;
    bomb[3 + 3] = 0x7F; // declares far above the 256 MiB cap
    EXPECT_FALSE(decompress(bomb));

    std::string truncated = ok.substr(0, ok.size() - 2);
    EXPECT_FALSE(decompress(truncated));

    std::string notOurs = "plain text, not compressed";
    EXPECT_FALSE(decompress(notOurs));
}

TEST(Qddll, UsableFromSeveralThreadsAtOnce)
{
    std::vector<std::thread> threads;
    std::vector<int> results(8, 0);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &results] {
            const std::string text = ReportLike(2000 + t * 100);
            for (int i = 0; i < 20; ++i) {
                std::string s = text;
                // A thread sets its result only when all 20 round trips succeed and give back its
                // text.
                if (!(compress(s) && encrypt(s, kKey) && decrypt(s, kKey) && decompress(s)) ||
                    s != text)
                    return;
            }
            results[static_cast<std::size_t>(t)] = 1;
        });
    for (auto &th : threads)
        th.join();
    for (int r : results)
        EXPECT_EQ(r, 1);
}

// A payload may declare any size; what it holds bounds what it can inflate
// to, and nothing is set aside for a size it cannot reach.
TEST(Qddll, DeclaredSizeIsBoundedByWhatThePayloadCanHold)
{
    std::string small = "ZRKX.IN\r\n";
    ASSERT_TRUE(compress(small));
    std::string lying = small;
    // The size is written most significant byte first into offsets 3 to 10. The small payload
    // cannot inflate that far, so decompress refuses it.
    const std::uint64_t huge = 246u * 1000 * 1000; // 55 bytes claiming 246 MB
    for (int i = 0; i < 8; ++i)
        lying[3 + i] = static_cast<char>((huge >> (8 * (7 - i))) & 0xFF);
    EXPECT_FALSE(decompress(lying));

    // A real bomb inflates only as far as the caller allows.
    std::string bomb(8u << 20, '\n');
    ASSERT_TRUE(compress(bomb));
    EXPECT_LT(bomb.size(), 40000u);
    std::string copy = bomb;
    // A caller limit of 1 MiB refuses the 8 MiB result, while the default limit allows it.
    EXPECT_FALSE(decompress(copy, 1u << 20));
    EXPECT_TRUE(decompress(bomb));
    EXPECT_EQ(bomb.size(), 8u << 20);
}

// A text that does not compress grows by a block header every few hundred
// bytes in a stream of a low memory level: it is packed all the same.
TEST(Qddll, TextsThatDoNotCompressArePackedAllTheSame)
{
    std::string noise;
    // A linear congruential sequence from a fixed seed, keeping the top byte of each step, gives
    // the same incompressible bytes on every run.
    for (unsigned x = 777; noise.size() < 300000; x = x * 1664525u + 1013904223u)
        noise += static_cast<char>(x >> 24);
    for (const std::size_t size : {600, 700, 5000, 65536, 70000, 300000}) {
        SCOPED_TRACE(testing::Message() << "size " << size);
        const std::string text = noise.substr(0, size);
        std::string s = text;
        ASSERT_TRUE(compress(s));
        ASSERT_TRUE(decompress(s));
        EXPECT_EQ(s, text);
    }
}
