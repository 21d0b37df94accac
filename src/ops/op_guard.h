#pragma once
#include "base/data_buffer.h"
#include "ops/operation_context.h"

#include <QtGlobal>

// Refusals and small safeguards shared by the chip operations.

// Refuses an operation whose command frame cannot be sent: no chip selected
// (chip index -1), or a frame size the two size bytes cannot carry (the 24C512
// with its 65536 bytes). Shows why in the message window, takes operation end
// b and returns true; nothing has been sent then. `bytes` is the size the user
// knows the memory by (shown in the message).
bool RefuseUnsendable(OperationContext& ctx, double frameSize, double bytes);

// Shows the refusal of RefuseUnsendable for the current selection (used when
// the command procedure itself declined to send) and reports the operation
// as failed (ReportFailure).
void ShowUnsendable(OperationContext& ctx, double bytes);

// The bytes the buffer holds: half its length once spaces are trimmed (a
// lone last digit counts as a byte).
qint64 BufferBytes(const DataBuffer& buffer);

// Refuses a write or a verification of `bytes` bytes (the memory's size as
// the operation sends it) while the buffer holds more: the image the user
// loaded or read is never cut to fit another chip. Shows why, reports the
// failure, ends it with ReconnectLater and returns true; nothing has been sent.
// `memory` names the memory in the message ("ATMega8", "EEPROM ATMega8").
bool RefuseImageLargerThan(OperationContext& ctx, qint64 bytes, const QString& memory);

// Takes what the programmer still had to say from before this operation and
// drops it: whatever it sends after "Y", noise, late answers to the last
// probes (the Link drops those "OK"s too). Read into an operation, an echoed
// "Y" or a stray "N" would pass for the erase's "Y" or a byte's "N". Returns
// once the line has been quiet for kSettleQuietSeconds (at most
// kSettleLimitSeconds in all). Sends nothing. A programmer that speaks
// blocks has had its identification taken whole by the handshake, and its
// answers are framed: kBlockSettleQuietSeconds of quiet is enough there
// (more than a USB bridge holds characters back, 16 ms at most).
void SettleLine(Link& link);
inline constexpr double kSettleQuietSeconds = 0.25;
inline constexpr double kBlockSettleQuietSeconds = 0.05;
inline constexpr double kSettleLimitSeconds = 3.0;

// What the programmer says after the last data byte of a write, gathered for
// `seconds` with window events (the pause a write always made there): true
// when it refused that byte ("E"). The last byte gets no acknowledgement of
// its own, so an "E" for it comes only here; unread, a chip whose last byte
// was not written was reported as written.
bool LastByteRefused(Link& link, double seconds);
inline constexpr double kLastAnswerSeconds = 0.5;

// The answer to one data byte of a write: "N" (written) or "E" (not written).
inline bool IsByteAnswer(const QByteArray& reply)
{
    return reply == "N" || reply == "E";
}

// Puts `flashSize` back when the scope is left, however it is left.
class FlashSizeRestore {
public:
    explicit FlashSizeRestore(SessionState& state) : state_(state), saved_(state.flashSize) {}
    ~FlashSizeRestore() { state_.flashSize = saved_; }
    double saved() const { return saved_; }
    FlashSizeRestore(const FlashSizeRestore&) = delete;
    FlashSizeRestore& operator=(const FlashSizeRestore&) = delete;
private:
    SessionState& state_;
    double saved_;
};

// A memory size as a whole number of bytes (sizes are whole outside the
// exchanges that halve them; a fraction rounds, negative sizes are 0).
qint64 WholeBytes(double size);

// AVR flash moves in 16-bit words, and the programmer's write ends on a pair of
// words (the last two bytes are sent apart): bytes on the line are the image
// size rounded up to a multiple of 4, so frame, bytes and units agree.
qint64 AvrLineBytes(qint64 imageBytes);

// Size of the flash transfer in the frame's units (words for the AVR group,
// bytes otherwise) for an image of `bytes` bytes.
qint64 FlashFrameUnits(bool avr, qint64 bytes);
