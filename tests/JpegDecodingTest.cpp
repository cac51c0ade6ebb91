// The JPEG decoding of the picture module, over the about box's picture:
// its size and colours, and what is refused: damaged or cut data, bytes
// that are no JPEG image, a picture too large.
#include "platform/JpegDecoding.h"

#include "tools/AboutPicture.h"

#include <gtest/gtest.h>

using namespace qdm;

namespace {

std::vector<unsigned char> AboutPicture()
{
    return {kAboutPictureJpeg, kAboutPictureJpeg + kAboutPictureJpegSize};
}

struct Rgb {
    int R, G, B;
};

Rgb PixelAt(const DecodedPicture &P, int X, int Y)
{
    const std::size_t at = (static_cast<std::size_t>(Y) * P.Width + X) * 3;
    return {P.Rgb[at], P.Rgb[at + 1], P.Rgb[at + 2]};
}

} // namespace

TEST(JpegDecoding, TheAboutPictureIsABluePlateWithWhiteLetters)
{
    const std::vector<unsigned char> data = AboutPicture();
    const DecodedJpeg decoded = DecodeJpeg(data.data(), data.size());
    ASSERT_TRUE(decoded.Decoded()) << decoded.Why;
    const DecodedPicture &p = decoded.Picture;
    EXPECT_EQ(p.Width, 105);
    EXPECT_EQ(p.Height, 105);
    ASSERT_EQ(p.Rgb.size(), 105u * 105u * 3u);
    const Rgb plate = PixelAt(p, 15, 95);
    EXPECT_GT(plate.B, plate.R + 40);
    EXPECT_LT(plate.R, 100);
    const Rgb corner = PixelAt(p, 0, 0); // outside the rounded plate
    EXPECT_GT(corner.R, 200);
    int white = 0; // the letters of "QDM"
    for (int x = 10; x < 95; ++x) {
        const Rgb c = PixelAt(p, x, 40);
        white += c.R > 200 && c.G > 200 && c.B > 200;
    }
    EXPECT_GT(white, 10);
}

TEST(JpegDecoding, RefusesWhatItCannotReadWhole)
{
    const std::vector<unsigned char> whole = AboutPicture();
    std::vector<unsigned char> tooLarge = whole;
    // The frame header (0xFF 0xC0): length, precision, then height and
    // width, made 5000 x 5000.
    for (std::size_t i = 0; i + 8 < tooLarge.size(); ++i)
        if (tooLarge[i] == 0xFF && tooLarge[i + 1] == 0xC0) {
            tooLarge[i + 5] = tooLarge[i + 7] = 0x13;
            tooLarge[i + 6] = tooLarge[i + 8] = 0x88;
            break;
        }
    const std::vector<unsigned char> cut(whole.begin(), whole.begin() + whole.size() / 2);
    const std::vector<unsigned char> noJpeg = {'P', '6', ' ', '1', ' ', '1'};
    for (const auto &[name, data] :
         std::vector<std::pair<const char *, std::vector<unsigned char>>>{
             {"cut in the middle", cut}, {"no JPEG image", noJpeg}, {"too large", tooLarge}}) {
        const DecodedJpeg decoded = DecodeJpeg(data.data(), data.size());
        EXPECT_FALSE(decoded.Decoded()) << name;
        EXPECT_FALSE(decoded.Why.empty()) << name;
        EXPECT_TRUE(decoded.Picture.Rgb.empty()) << name;
        EXPECT_EQ(decoded.Picture.Width, 0) << name;
    }
}
