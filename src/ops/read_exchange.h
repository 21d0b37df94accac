#pragma once
#include "link/link.h"
#include "ops/operation_context.h"

#include <QByteArray>
#include <optional>

// The units of a read (a byte as two hex characters, an AVR word as four),
// put together from characters however they arrive: one at a time, a unit
// split anywhere, or several units in one take. Characters past a unit wait
// for the next one, so nothing arriving early shifts the image.
class UnitReader {
public:
    UnitReader(Link& link, int unitChars, Link::Poll poll) : link_(link), unitChars_(unitChars), poll_(poll) {}
    UnitReader(const UnitReader&) = delete;
    UnitReader& operator=(const UnitReader&) = delete;
    // The next unit; waits (the silence watchdog can end the wait) until
    // all of its characters are there. A unit that stays a lone "E" for
    // kRefusalQuietSeconds is the programmer's refusal: CommandRefused (a
    // unit's characters come back to back, never that far apart).
    QByteArray next();
    static constexpr double kRefusalQuietSeconds = 0.3;

    static constexpr int kMaxPendingUnits = 16;

private:
    Link& link_;
    int unitChars_;
    Link::Poll poll_;
    QByteArray pending_;
    double lastPiece_ = 0;
};

// The read exchange shared by the read and the verification: "A" with the
// flash frame carrying the unit count W (16-bit words for the AVR group, bytes
// otherwise), then "N" W + 2 times, taking one unit of hex text after each
// "N" but the last.
enum class ReadExchangeKind {
    Read,    // window events processed before every "N" and after every status
    Verify,  // neither of those two passes
};

// Runs the exchange on the selected chip with `flashSize` bytes. `flashSize`
// holds the unit count while the exchange runs and is put back however the
// exchange ends. Returns the read text (hex digits a-f stored as A-F), of
// which only the first 2 × `flashSize` characters matter; a programmer that
// sends more than asked cannot make it much longer than that. Nullopt when
// the command could not be sent (nothing was sent then).
std::optional<QByteArray> RunReadExchange(OperationContext& ctx, ReadExchangeKind kind);

// Where a read text holds a character that is no hex digit of either case
// (noise or a stray answer on the line, which would shift every byte after
// it): its index; -1 when the text is all hex digits.
qsizetype FirstNonHexDigit(QByteArrayView text);

// Refuses a read text that is no image: shows where it went wrong, takes
// ends it with ReconnectLater and returns true; the buffer is left as it was.
bool RefuseGarbledRead(OperationContext& ctx, QByteArrayView text);

// Characters kept of a read of `bytes` bytes with units of `unitChars`
// characters: the image and two units more.
qsizetype ReadTextBound(qint64 bytes, int unitChars);

// The chip's whole main memory as the read button reads it (refused as it
// refuses, the status line showing `status`, a stored text): its hex text,
// two characters a byte, or nullopt when the operation has already ended
// (message shown, ReconnectLater).
std::optional<QByteArray> ReadWholeChip(OperationContext& ctx, const char* status);
