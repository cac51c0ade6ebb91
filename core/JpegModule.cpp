/*
 * Looks up the decoder entry in the picture module of ModuleDirectory.
 */
#include "core/JpegModule.h"

namespace qdm {

ModuleLoad<JpegDecoder> LoadJpegDecoder(const std::string &ModuleDirectory)
{
    return ModuleFunction<JpegDecoder>(ModuleDirectory, kJpegModuleFile, kJpegDecoderEntry);
}

} // namespace qdm
