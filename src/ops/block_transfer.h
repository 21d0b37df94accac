#pragma once
#include "link/link.h"
#include "ops/operation_context.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

// The host's side of a block transfer (link/block_protocol.h) once its
// command has been sent: the programmer's "Y", then the blocks, two asked for
// (or sent) ahead so the line never waits on a turn-around. A block that
// comes damaged, or is not taken, is asked for (or sent) again after the
// line has gone quiet, up to kTries times; the bytes put together are those
// the programmer sent intact, in their place, and nothing else.

// The programmer's first answer to a block command: "Y" (ready; for a write,
// the erase is done) or "N" (the erase failed); "E", its refusal, throws
// CommandRefused. Nullopt when it says nothing of the kind within `seconds`
// (the silence watchdog can end the wait before).
std::optional<char> AwaitBlocksReady(Link& link, double seconds);
// Longer than any chip of the catalogue takes to erase.
inline constexpr double kReadyEraseSeconds = 20.0;

// A block that came (or went) damaged kTries times, or that the programmer
// never answered: the transfer ends there, the operation fails with the
// block's address (the runner says it; nothing read reaches the buffer).
struct BlocksDamaged : std::runtime_error {
    explicit BlocksDamaged(int n) : std::runtime_error("a block came through damaged every time"), block(n) {}
    int block;
};

struct BlockOutcome {
    bool written = true;
    qint64 address = -1;   // not written: the byte the chip did not take
};

// Called with the bytes done so far.
using BlockProgress = std::function<void(qint64)>;

// The `total` bytes of the memory.
QByteArray ReadBlocks(Link& link, Link::Poll poll, qint64 total, const BlockProgress& progress);
// `image` (its size is the memory's bytes on the line) into the chip.
BlockOutcome WriteBlocks(Link& link, Link::Poll poll, const QByteArray& image, const BlockProgress& progress);

inline constexpr int kTries = 5;
inline constexpr int kAhead = 2;
// A read answer's bytes come back to back: this long without one, the
// block is taken for lost.
inline constexpr double kReadQuietSeconds = 2.0;
// A written block's answer comes once the chip has it: the slowest chips
// take a few seconds for 256 bytes.
inline constexpr double kWriteQuietSeconds = 10.0;
// What counts as the end of whatever was on its way before a block is asked
// for again.
inline constexpr double kQuietSeconds = 0.1;

// What the user is told of it.
QString DamagedBlockText(const BlocksDamaged& damaged);
