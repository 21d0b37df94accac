#pragma once
#include "ops/operation_context.h"

#include <QByteArray>
#include <optional>

// The read exchange shared by the read and the verification: "A" with the
// flash frame carrying the unit count W (16-bit words for the AVR group, bytes
// otherwise), then "N" W + 2 times, gathering one unit of hex text after each
// "N" but the last. The text is kept exactly as it arrived.
enum class ReadExchangeKind {
    Read,    // window events processed before every "N" and after every status
    Verify,  // neither of those two passes
};

// Runs the exchange on the selected chip with `flashSize` bytes. `flashSize`
// holds the unit count while the exchange runs and is put back however the
// exchange ends. Returns the read text, of which only the first
// 2 × `flashSize` characters matter; a programmer that sends more than asked
// cannot make it much longer than that. Nullopt when the command could not be
// sent (nothing was sent then).
std::optional<QByteArray> RunReadExchange(OperationContext& ctx, ReadExchangeKind kind);

// Where a read text holds a character that is no hex digit of either case
// (noise or a stray answer on the line, which would shift every byte after
// it): its index; -1 when the text is all hex digits.
qsizetype FirstNonHexDigit(QByteArrayView text);

// Refuses a read text that is no image: shows where it went wrong, takes
// operation end b and returns true; the buffer is left as it was.
bool RefuseGarbledRead(OperationContext& ctx, QByteArrayView text);

// Characters kept of a read of `bytes` bytes with units of `unitChars`
// characters: the image and two units more.
qsizetype ReadTextBound(qint64 bytes, int unitChars);
