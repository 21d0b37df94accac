#pragma once
#include "ops/operation_context.h"

// Proves the programmer is there: "T" every 0.1 s until a read takes exactly
// "OK", then "Y". Every tenth attempt the user is told (NoConnection), while
// the attempts go on; the message goes when the programmer answers
// (Connected). A port that is not open (it vanished, or failed at hand-over)
// is opened again at each attempt, with the platform's ports listed afresh
// first, so the handshake reconnects as soon as the programmer is back. Why
// the port would not open is shown in the status line and added to the
// tenth attempt's message. A reconnect that waited is done with.
//
// A programmer that named itself as speaking blocks is probed at once and
// its "OK" awaited within that first attempt (kPromptAnswerSeconds); the
// attempts after it are paced as ever.
//
// The session runs it (ProgrammerSession::connect), one at a time.
void ConnectHandshake(OperationContext& ctx);
inline constexpr double kPromptAnswerSeconds = 0.1;
