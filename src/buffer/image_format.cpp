/*
 * Chooses between Intel HEX and binary, by the file name's suffix first and by the leading bytes
 * when the suffix is unknown. Content that is empty or wholly blank counts as binary.
 */
#include "buffer/image_format.h"

#include <QFileInfo>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::optional<ImageFormat> ImageFormatByName(const QString& path)
{
    // suffix() is the part after the last dot, so "a.hex.bin" is binary.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("hex") || suffix == QLatin1String("ihx") || suffix == QLatin1String("ihex"))
        return ImageFormat::IntelHex;
    if (suffix == QLatin1String("bin"))
        return ImageFormat::Binary;
    return std::nullopt;
}

ImageFormat ImageFormatFor(const QString& path, QByteArrayView head)
{
    if (const std::optional<ImageFormat> byName = ImageFormatByName(path))
        return *byName;
    if (head.startsWith(QByteArrayView("\xEF\xBB\xBF")))
        head = head.sliced(3);
    // Blank lines (and the blanks of a line that holds nothing else) are
    // skipped; a line's first other character decides.
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < head.size(); ++i) {
        const char c = head[i];
        if (c == '\n' || c == '\r') {
            lineStart = i + 1;
            continue;
        }
        if (IsBlank(c))
            continue;
        // The colon must stand in the line's first column: "\n:10" is HEX, but " :10" is binary,
        // since i is 1 while lineStart is 0.
        return c == ':' && i == lineStart ? ImageFormat::IntelHex : ImageFormat::Binary;
    }
    return ImageFormat::Binary;
}
