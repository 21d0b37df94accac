#pragma once
#include <QString>

// What the connection handshake does to the main window, in the main window's
// own words. The main window implements it; tests use a recording fake.
class HandshakeHost {
public:
    virtual ~HandshakeHost() = default;

    // Status line `Label1`; the text is shown as given (callers convert).
    virtual void setStatus(const QString& text) = 0;
    // The whole main window enabled or disabled for user input.
    virtual void setWindowEnabled(bool enabled) = 0;
    virtual void disableOperationButtons() = 0;
    virtual void enableButtonsForGroup() = 0;

    virtual void startTimer1() = 0;
    virtual void stopTimer1() = 0;

    // Progress display: ProgressBar1.Value := 0 (the strip keeps its width).
    virtual void setProgressValueZero() = 0;
    virtual void setProgressBarVisible(bool visible) = 0;

    // The message window, modal. `caption` empty keeps "Error"; the exit
    // button ends the program. Returns when the user closed it with OK.
    virtual void showMessage(const QString& caption, const QString& text, bool exitButton = false) = 0;
};
