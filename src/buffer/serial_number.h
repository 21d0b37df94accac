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

// ---- The next number, kept between runs -----------------------------------------------------

// The state file holds the next number to give, as one decimal line. It is
// read as untrusted (a bounded size; anything but digits and a line end is
// refused, never taken as a fresh start) and replaced as a whole: the new
// number goes to a file beside it that is renamed over it, so a crash leaves
// the old number or the new one, never a half-written file.
struct SerialStateRead {
    std::optional<quint64> next;  // nullopt with `error`, or when the file does not exist
    bool exists = false;
    QString error;
};
SerialStateRead ReadSerialState(const QString& path);
// "" when written, else why not (ready to show).
QString WriteSerialState(const QString& path, quint64 next);

// The longest state file read: a number of 20 digits and a line end, with room.
inline constexpr qint64 kSerialStateMaxBytes = 64;

// The serial numbers of a run: the place, the next number and the increment,
// and the state file that keeps the next number (none: kept in memory only).
class SerialCounter {
public:
    SerialCounter(const SerialPlace& place, quint64 next, quint64 step, QString statePath = QString())
        : place_(place), next_(next), step_(step), statePath_(std::move(statePath))
    {
    }

    const SerialPlace& place() const { return place_; }
    quint64 next() const { return next_; }
    quint64 step() const { return step_; }
    const QString& statePath() const { return statePath_; }

    // The chip got next(): the number moves on by the increment and the
    // state file is written. "" when kept, else why the file was not written
    // (the number has moved on in memory all the same).
    QString advance();

private:
    SerialPlace place_;
    quint64 next_;
    quint64 step_;
    QString statePath_;
};
