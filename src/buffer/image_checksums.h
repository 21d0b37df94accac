#pragma once
#include "base/data_buffer.h"

#include <QByteArrayView>
#include <QtGlobal>

// The two checksums people compare an image by: the CRC-32 of IEEE 802.3
// (the one of zlib, PKZIP and PNG: reflected polynomial EDB88320, starting
// from and finished with FFFFFFFF) and the 16-bit sum of the bytes (their
// sum modulo 65536, as programmers show it).
quint32 Crc32(QByteArrayView bytes);
quint16 ByteSum16(QByteArrayView bytes);

// The checksums of an image and the bytes they cover: offsets 0 to
// `length` - 1.
struct ImageChecksums {
    qint64 length = 0;
    quint32 crc32 = 0;
    quint16 sum16 = 0;
};

// The bytes the buffer holds (a lone final digit d counting as the byte dd),
// at most `chipSize` of them: the part of the image that goes into the chip.
// A chip size of 0 or less sets no limit.
qint64 ChecksumLength(const DataBuffer& buffer, qint64 chipSize);

// The checksums of the first ChecksumLength bytes of the buffer, each byte
// read as the program reads it (DataBuffer::byteAt).
ImageChecksums ChecksumsOf(const DataBuffer& buffer, qint64 chipSize);
