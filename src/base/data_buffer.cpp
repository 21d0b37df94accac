#include "base/data_buffer.h"

#include "base/hex_pair.h"

namespace {

// The bounds of `text` without the spaces at both ends.
void SpaceTrimBounds(const QByteArray& text, qsizetype& begin, qsizetype& end)
{
    begin = 0;
    end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
}

int PairByte(QByteArrayView image, qsizetype k)
{
    if (k < 0 || k >= (image.size() + 1) / 2)
        return 0;  // past the end: no character, no bits
    const qsizetype at = 2 * k;
    return HexPairToByte(image.sliced(at, qMin<qsizetype>(2, image.size() - at)));
}

} // namespace

QByteArray TrimSpaces(const QByteArray& text)
{
    qsizetype begin, end;
    SpaceTrimBounds(text, begin, end);
    return text.mid(begin, end - begin);
}

int ImageByte(const QByteArray& trimmedText, qsizetype k)
{
    return PairByte(trimmedText, k);
}

int DataBuffer::byteAt(qsizetype k) const
{
    // Trims by bounds, without copying the image for every byte.
    qsizetype begin, end;
    SpaceTrimBounds(text, begin, end);
    return PairByte(QByteArrayView(text).sliced(begin, end - begin), k);
}

QByteArray DataBuffer::trimmed() const
{
    return TrimSpaces(text);
}

void AppendHexByte(QByteArray& text, int value)
{
    text.append(HexDigitUpper(value >> 4));
    text.append(HexDigitUpper(value));
}
