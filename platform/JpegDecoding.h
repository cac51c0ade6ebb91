// Decoding a JPEG image into RGB pixels with the IJG library (libjpeg), for
// the pictures the program keeps as data. The program reaches it through
// the picture module ("qdm-jpeg.so", core/JpegModule.h), which alone links
// the library: a run that never shows a picture does not load it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qdm {

struct DecodedPicture {
    int Width = 0;
    int Height = 0;
    std::vector<unsigned char> Rgb; // 3 bytes a pixel, the top row first
};

// The largest picture decoded, in pixels.
inline constexpr long kMaxPicturePixels = 4096L * 4096L;

// A decoded picture, or the library's words saying why there is none (the
// picture then empty).
struct DecodedJpeg {
    DecodedPicture Picture;
    std::string Why;
    bool Decoded() const { return Why.empty(); }
};

// Decodes the JPEG image of Size bytes at Data. It fails when the bytes are
// no JPEG image that the library reads whole and undamaged, or the image has
// more than kMaxPicturePixels.
DecodedJpeg DecodeJpeg(const unsigned char *Data, std::size_t Size);

// `DecodeJpeg`'s signature, and what the picture module exports: it returns
// its `DecodeJpeg`.
using JpegDecoder = DecodedJpeg (*)(const unsigned char *Data, std::size_t Size);
inline constexpr char kJpegDecoderEntry[] = "qdm_jpeg_decoder_2";
using JpegDecoderEntry = JpegDecoder (*)();

} // namespace qdm
