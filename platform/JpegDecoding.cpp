#include "platform/JpegDecoding.h"

#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace qdm {

namespace {

// The library's error manager with a way back: it would end the process on
// an error otherwise.
struct ErrorReturn {
    jpeg_error_mgr Manager; // first: the library hands out its address
    std::jmp_buf Back;
    char Message[JMSG_LENGTH_MAX];
};

extern "C" void ReturnOnError(j_common_ptr Info)
{
    auto *e = reinterpret_cast<ErrorReturn *>(Info->err);
    (*Info->err->format_message)(Info, e->Message);
    std::longjmp(e->Back, 1);
}

// A warning (damaged data the library would decode anyway) is kept to be
// told; nothing is printed.
extern "C" void KeepWarning(j_common_ptr Info, int Level)
{
    if (Level >= 0)
        return; // a trace message
    auto *e = reinterpret_cast<ErrorReturn *>(Info->err);
    (*Info->err->format_message)(Info, e->Message);
    ++Info->err->num_warnings;
}

// The decoding itself, into Out and Why: the library's errors come back
// here by longjmp, which must not cross an object with a destructor of its
// own.
bool DecodeInto(const unsigned char *Data, std::size_t Size, DecodedPicture &Out, std::string &Why)
{
    Out = DecodedPicture{};
    jpeg_decompress_struct info{};
    ErrorReturn error{};
    info.err = jpeg_std_error(&error.Manager);
    error.Manager.error_exit = ReturnOnError;
    error.Manager.emit_message = KeepWarning;
    // Nothing below this point owns memory but Out and the library's
    // object, which the way back frees: the jump skips no destructor.
    if (setjmp(error.Back)) {
        jpeg_destroy_decompress(&info);
        Out = DecodedPicture{};
        Why = error.Message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, Data, static_cast<unsigned long>(Size));
    jpeg_read_header(&info, TRUE);
    if (static_cast<long>(info.image_width) * static_cast<long>(info.image_height) >
        kMaxPicturePixels) {
        jpeg_destroy_decompress(&info);
        Why = "the picture is too large";
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const std::size_t rowBytes = std::size_t{info.output_width} * 3;
    Out.Width = static_cast<int>(info.output_width);
    Out.Height = static_cast<int>(info.output_height);
    Out.Rgb.resize(rowBytes * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = Out.Rgb.data() + rowBytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    const bool damaged = error.Manager.num_warnings > 0;
    jpeg_destroy_decompress(&info);
    if (damaged) {
        Out = DecodedPicture{};
        Why = error.Message;
        return false;
    }
    return true;
}

} // namespace

DecodedJpeg DecodeJpeg(const unsigned char *Data, std::size_t Size)
{
    DecodedJpeg result;
    if (!DecodeInto(Data, Size, result.Picture, result.Why) && result.Why.empty())
        result.Why = "the picture is not read";
    return result;
}

} // namespace qdm
