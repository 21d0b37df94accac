#pragma once
#include "ops/progress_display.h"
#include "ops/session_control.h"
#include "ops/user_questions.h"
#include "link/link.h"

// Proves the programmer is there: "T" every 0.1 s until a read takes exactly
// "OK", then "Y", and the window and the group's buttons enabled. Every tenth
// attempt the user is told, with the exit button, while the attempts go on;
// the message goes when the programmer answers. A port that is not open
// (it vanished, or failed at hand-over) is opened again at each attempt, with
// the platform's ports listed afresh first, so the handshake reconnects as
// soon as the programmer is back. Why the port would not open is shown in the
// status line and added to the tenth attempt's message.
//
// Returns false without doing anything when a handshake is already running
// (a Timer1 tick inside a running handshake's waits).
//
// It shows its status and progress through `progress`, the every-tenth-attempt
// message through `questions`, and switches the window, its buttons and
// Timer1 through `session`.
bool ConnectHandshake(Link& link, ProgressDisplay& progress, UserQuestions& questions, SessionControl& session);

// True while a handshake runs.
bool HandshakeRunning();
