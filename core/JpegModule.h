// Decoding JPEG pictures as the program gets it: from the picture module
// ("qdm-jpeg.so" beside the executable, core/ProgramModules.h), which alone
// links libjpeg, loaded when a picture is first shown. Tests may call
// `DecodeJpeg` (platform/JpegDecoding.h) itself.
#pragma once

#include "core/ProgramModules.h"
#include "platform/JpegDecoding.h"

#include <string>

namespace qdm {

// The decoding of the module in ModuleDirectory, or why the module cannot
// be loaded.
ModuleLoad<JpegDecoder> LoadJpegDecoder(const std::string &ModuleDirectory = ProgramDirectory());

} // namespace qdm
