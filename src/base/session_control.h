#pragma once

// The session around the operations: the connection to the programmer and
// whether the user can start anything. One of the roles a front end plays
// (the main window, its buttons and its Timer1).
class SessionControl {
public:
    virtual ~SessionControl() = default;

    // The connection handshake, run at once (ReconnectNow).
    virtual void connectHandshake() = 0;
    // Reconnect in the background until the programmer answers (Timer1 runs
    // the handshake; ReconnectLater), and stop doing so.
    virtual void startTimer1() = 0;
    virtual void stopTimer1() = 0;

    // Whether the user can give commands at all (the whole window).
    virtual void setWindowEnabled(bool enabled) = 0;
    // Every operation off (while the handshake runs), and the operations of
    // the selected group back on (once it succeeded).
    virtual void disableOperationButtons() = 0;
    virtual void enableButtonsForGroup() = 0;
};
