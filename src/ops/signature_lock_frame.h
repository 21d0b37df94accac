#pragma once
#include "ops/operation_context.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The "E" (signature) and "D" (lock) commands: a letter and the flash frame.
// They only name the chip: the programmer picks its algorithm from the family
// code and the chip index, and no data of that size follows.

// The size the "E" and "D" frames carry for a chip of `flashSize` bytes:
// the size itself, and 65535 for the 65536-byte chips (ATMega64, ATMega644).
double SignatureLockFrameSize(double flashSize);

// Why "E" or "D" cannot be sent for the chip shown (no chip selected, a size
// no frame carries); nullopt when it can. The text is ready to show.
std::optional<QString> SignatureLockRefusal(const OperationContext& ctx);

// Clears replyText and sends the letter and its frame. False, with nothing
// sent, when the frame cannot be built (see SignatureLockRefusal).
bool SendSignatureLockCommand(OperationContext& ctx, char letter);

// ---- Leftovers of the connection handshake --------------------------------------
// The handshake leaves the answer to its last "T" ("OK") in the receive
// buffer, or on its way when the programmer answers late.

// Throws away everything received so far, without waiting.
void DiscardReceived(Link& link);
// (Answers to the handshake's probes that arrive later are dropped by the
// Link from the front of every reply.)
