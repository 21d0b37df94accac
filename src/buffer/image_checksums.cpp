/*
 * Cuts the buffer's image to the chip size and reduces those bytes to two checksums. ChecksumsOf
 * settles the length first, and ImageFileBytes then builds exactly that many bytes, so both sums
 * cover the same data. The CRC table is built at compile time.
 */
#include "buffer/image_checksums.h"

#include "buffer/image_save.h"

#include <array>

namespace {

// The remainder of each byte value, one step of eight bits at a time.
constexpr std::array<quint32, 256> MakeCrcTable()
{
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<quint32, 256> kCrcTable = MakeCrcTable();

} // namespace

quint32 Crc32(QByteArrayView bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes)
        crc = kCrcTable[(crc ^ static_cast<quint8>(byte)) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

quint16 ByteSum16(QByteArrayView bytes)
{
    quint32 sum = 0;
    // Where char is signed, 0xFF without the cast would add -1 instead of 255.
    for (const char byte : bytes)
        sum += static_cast<quint8>(byte);
    return static_cast<quint16>(sum & 0xFFFFu);
}

qint64 ChecksumLength(const DataBuffer& buffer, qint64 chipSize)
{
    // Rounds up so that a lone last digit counts: 5 digits hold 3 bytes.
    const qint64 held = (buffer.trimmed().size() + 1) / 2;
    return chipSize > 0 ? qMin(held, chipSize) : held;
}

ImageChecksums ChecksumsOf(const DataBuffer& buffer, qint64 chipSize)
{
    ImageChecksums sums;
    sums.length = ChecksumLength(buffer, chipSize);
    const QByteArray bytes = ImageFileBytes(buffer, sums.length);
    sums.crc32 = Crc32(bytes);
    sums.sum16 = ByteSum16(bytes);
    return sums;
}
