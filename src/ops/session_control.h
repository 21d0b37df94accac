#pragma once

// The connection to the programmer, as the operations and the handshake
// ask for it. One of the roles a front end plays (the main window, its
// buttons and its Timer1). Whether the user can give commands is the front
// end's own business: not while its session is busy or a reconnect is
// pending.
class SessionControl {
public:
    virtual ~SessionControl() = default;

    // The connection handshake, run at once (ReconnectNow).
    virtual void connectHandshake() = 0;
    // Reconnect in the background until the programmer answers (Timer1 runs
    // the handshake; ReconnectLater), and stop doing so.
    virtual void startTimer1() = 0;
    virtual void stopTimer1() = 0;

    // Every operation off (while the handshake runs), and the operations of
    // the selected group back on (once it succeeded).
    virtual void disableOperationButtons() = 0;
    virtual void enableButtonsForGroup() = 0;
};
