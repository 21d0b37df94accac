#pragma once
#include <QByteArrayView>
#include <QtGlobal>

// The CRC-32 of zlib's crc32 (IEEE, reflected, polynomial EDB88320) worked
// out bit by bit, with the polynomial as a mask: no table, nothing shared
// with the code the tests check.
inline quint32 Crc32BitByBit(QByteArrayView bytes)
{
    quint32 crc = ~0u;
    for (const char byte : bytes) {
        crc ^= static_cast<quint8>(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}
