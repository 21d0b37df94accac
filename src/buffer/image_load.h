#pragma once
#include <QByteArray>
#include <QByteArrayView>

// From the bytes of a loaded file to the image the program keeps.
//
// L is the length of the file's image, C the current chip size. The image
// size S is C when L >= C and L otherwise; the buffer then holds the first
// S bytes as two upper-case hex digits each.
// The largest program file the loader reads (a HEX text, or the part of a
// BIN file that is used) and the largest image it keeps or saves: far above
// any chip, low enough that no file can exhaust memory.
inline constexpr qint64 kMaxProgramFileBytes = qint64(16) * 1024 * 1024;

struct LoadedImage {
    qint64 size = 0;   // S
    QByteArray text;   // 2 * S hex digits
};

// An image size read from the SizeChip caption (LeadingNumber) as a whole
// number of bytes: the integer part, 0 for a negative or undefined number,
// at most kMaxProgramFileBytes.
qint64 WholeImageSize(double number);

// S for an image of `length` bytes and a chip of `chipSize` bytes (a
// negative chip size counts as 0).
qint64 ImageSizeFor(qint64 length, qint64 chipSize);

// The image of `bytes` (its length is L) cut for a chip of `chipSize` bytes.
LoadedImage LoadImage(QByteArrayView bytes, qint64 chipSize);

// Upper-case hex text of the bytes, two digits per byte.
QByteArray ImageHexText(QByteArrayView bytes);
