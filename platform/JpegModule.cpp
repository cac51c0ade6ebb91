// The picture module (qdm-jpeg.so): the one entry point the program looks
// up (core/JpegModule.h). Built with the JPEG decoding, it alone links
// libjpeg; every other symbol stays inside the module.
#include "platform/JpegDecoding.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) qdm::JpegDecoder qdm_jpeg_decoder_2()
{
    return &qdm::DecodeJpeg;
}

static_assert(std::is_same_v<decltype(&qdm_jpeg_decoder_2), qdm::JpegDecoderEntry>);
