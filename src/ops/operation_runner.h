#pragma once
#include "ops/operation_context.h"

#include <functional>

// Runs one operation handler so that nothing the programmer does (or fails to
// do) can leave the window stuck: a user who stopped a wait on a silent
// programmer, or a port that vanished, ends the operation like a failure
// (ReconnectLater: Timer1 started, the handshake reconnects) with a message.
// The silence watchdog is on while the handler runs. Returns how it ended
// (also kept in ctx.result).
OperationResult RunOperation(OperationContext& ctx, const std::function<void(OperationContext&)>& handler);

// How an operation hands the window back: the handshake at once, or
// Timer1 started so that its tick runs the handshake.
void ReconnectNow(OperationContext& ctx);
void ReconnectLater(OperationContext& ctx);

// A failed or stopped operation: the progress display back to how it looks
// when nothing runs, and `result` kept as its outcome (shown once the
// handshake has reconnected). The caller still ends it (ReconnectLater).
void ReportFailure(OperationContext& ctx, const QString& result);
// The same with the plain "the operation did not succeed".
void ReportFailure(OperationContext& ctx);
// A byte of a write that the chip `chipName` did not take at `address`:
// said, noted as the result, and the operation ended (ReconnectLater).
void ReportWriteRefused(OperationContext& ctx, const QString& chipName, qint64 address);
// The operation failed; only its result says so (what the user sees was
// shown by the caller).
void NoteFailure(OperationContext& ctx, const QString& result);
// The outcome of an operation that did its work: `message` kept for the
// front end, `bytes` the bytes it moved. A failure or a difference found
// earlier in the same operation stays its end.
void ReportDone(OperationContext& ctx, const QString& message, qint64 bytes = 0);
