#pragma once
#include "base/data_buffer.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// A serial number put into every chip of a production run: where it sits in
// the image, how many bytes it takes and in which order, the number the run
// starts from and how much it grows from one chip to the next. The number
// goes into a copy of the image for each chip, never into the file loaded.

enum class SerialByteOrder { Little, Big };

struct SerialPlace {
    qint64 address = 0;
    int length = 4;  // 1 to 4 bytes
    SerialByteOrder order = SerialByteOrder::Little;
};

inline constexpr int kSerialMaxLength = 4;
// The highest address a place may name (the largest chip holds 64 KB; the
// chip itself is checked at stamping).
inline constexpr qint64 kSerialMaxAddress = 0xFFFFFF;
// Start values and increments: what four bytes hold.
inline constexpr quint64 kSerialMaxValue = 0xFFFFFFFFu;

// A place, or why the text names none (ready to show).
struct SerialPlaceParse {
    std::optional<SerialPlace> place;
    QString error;
};

// Reads "ADDR:LEN[:le|be]": ADDR decimal or 0x-hex, LEN 1 to 4, the byte
// order little endian unless "be" is given.
SerialPlaceParse ParseSerialPlace(const QString& text);

// Decimal, or hexadecimal after "0x" / "0X"; digits only, nothing else (no
// sign, no spaces), and never more than `max`.
std::optional<quint64> ParseSerialNumberText(const QString& text, quint64 max);

// A number as typed for a start value or an increment: decimal or 0x-hex,
// from `min` to kSerialMaxValue. Nullopt when it is none.
std::optional<quint64> ParseSerialValue(const QString& text, quint64 min);

// The biggest number `length` bytes hold.
quint64 SerialLimit(int length);

// Why `value` cannot go into a chip of `chipSize` bytes at `place` (ready to
// show, naming `chipName`), or "" when it can: a number too big for its
// bytes, or bytes past the chip's end.
QString SerialProblem(const SerialPlace& place, quint64 value, qint64 chipSize, const QString& chipName);

// The image with `value` written at the place: byte by byte as the program
// reads the image, upper-case hex pairs. An image that ends before the
// number is lengthened to reach it, the bytes in between FF (what an erased
// chip holds there). Call only when SerialProblem found nothing.
DataBuffer StampSerialNumber(const DataBuffer& image, const SerialPlace& place, quint64 value);

// The first address of the place where the image holds data: a byte the
// image's origin gives (a HEX file's gaps give none) that is not FF (what an
// erased chip holds). Nullopt when a number there overwrites nothing.
std::optional<qint64> SerialPlaceInUse(const DataBuffer& image, const SerialPlace& place);
