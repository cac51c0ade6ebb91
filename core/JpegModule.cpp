#include "core/JpegModule.h"

namespace qdm {

JpegDecoder LoadJpegDecoder(std::string &Why, const std::string &ModuleDirectory)
{
    return ModuleFunction<JpegDecoder>(ModuleDirectory, kJpegModuleFile, kJpegDecoderEntry, Why);
}

} // namespace qdm
