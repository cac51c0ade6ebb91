// The about box's picture, 105 x 105 pixels: the program's name on a blue
// plate, drawn for this program and kept as a JPEG image (quality 88,
// 4:2:0), shown through the picture module (core/JpegModule.h).
#pragma once

#include <cstddef>

namespace qdm {

extern const unsigned char kAboutPictureJpeg[];
extern const std::size_t kAboutPictureJpegSize;

} // namespace qdm
