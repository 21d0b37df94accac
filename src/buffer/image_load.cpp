/*
 * Turns loaded bytes into the kept hex text, dropping what lies past the chip size and never
 * padding a short file: 10 bytes for a chip of 8 give 16 digits, 5 bytes give 10.
 */
#include "buffer/image_load.h"

#include <algorithm>
#include <cmath>

qint64 WholeImageSize(double number)
{
    if (std::isnan(number) || number <= 0)
        return 0;
    // Tested before the cast, because converting a double too large for qint64, infinity included,
    // is undefined.
    if (number >= double(kMaxProgramFileBytes))
        return kMaxProgramFileBytes;
    return qint64(std::floor(number));
}

qint64 ImageSizeFor(qint64 length, qint64 chipSize)
{
    const qint64 c = std::max<qint64>(chipSize, 0);
    const qint64 l = std::max<qint64>(length, 0);
    return l >= c ? c : l;
}

QByteArray ImageHexText(QByteArrayView bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    QByteArray text(bytes.size() * 2, Qt::Uninitialized);
    char* out = text.data();
    for (const char b : bytes) {
        const auto v = static_cast<unsigned char>(b);
        *out++ = digits[v >> 4];
        *out++ = digits[v & 0x0F];
    }
    return text;
}

LoadedImage LoadImage(QByteArrayView bytes, qint64 chipSize)
{
    LoadedImage image;
    image.size = ImageSizeFor(bytes.size(), chipSize);
    image.text = ImageHexText(bytes.first(image.size));
    return image;
}
