/*
 * Picks HEX when the filter entry or the name asks for it; a name that tells no format falls
 * through to binary.
 */
#include "buffer/save_format.h"

ImageFormat SaveFormatFor(const QString& path, int filterEntry)
{
    const std::optional<ImageFormat> byName = ImageFormatByName(path);
    if (filterEntry == kSaveEntryHex || byName == ImageFormat::IntelHex)
        return ImageFormat::IntelHex;
    return ImageFormat::Binary;
}
