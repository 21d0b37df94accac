#pragma once
#include <QString>

// Where the progress and the status of the work show. One of the roles a
// front end plays (the main window's status line Label1, ProgressBar1 and
// the progress strip).
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;

    // The status line; the text is shown as given (callers convert).
    virtual void setStatus(const QString& text) = 0;
    // The connection handshake's text once the programmer answered. A front
    // end that keeps the last result (setResult) shows it along with it.
    virtual void setConnectedStatus(const QString& text) { setStatus(text); }
    // The outcome of the operation that runs ("Đọc chip xong: ATMega8, 8 KB"),
    // converted, for the user to read after the handshake that ends it; the
    // front end keeps it until the next operation starts. None: nothing kept.
    virtual void setResult(const QString& text) { (void)text; }

    // The maximum of the progress; one the display cannot take is ignored.
    virtual void setProgressMax(double maximum) = 0;
    // Position p of the maximum; one the display cannot show is skipped.
    virtual void showProgress(double position) = 0;
    // Back to 0 at the end of a transfer (the strip keeps its last width).
    virtual void resetProgress() = 0;
    // The position alone back to 0 (ProgressBar1.Value := 0).
    virtual void setProgressValueZero() = 0;
    virtual void setProgressBarVisible(bool visible) = 0;
    // Back to how the progress looks when nothing runs (after a stopped or
    // failed operation, whose partial strip would tell of work still going on).
    // None: the display stays as it is.
    virtual void setProgressIdle() {}
};
