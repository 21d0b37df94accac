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

// Characters kept of a read of `bytes` bytes with units of `unitChars`
// characters: the image and two units more.
qsizetype ReadTextBound(qint64 bytes, int unitChars);
