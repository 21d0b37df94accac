#pragma once
#include "ops/front_end.h"

// The operations' way to show their status and progress: each call is an
// event for the front end.
class ProgressDisplay {
public:
    explicit ProgressDisplay(FrontEnd& front) : front_(front) {}

    // The status line; the text is shown as given (callers convert).
    void setStatus(const QString& text) { send(SessionEvent::Kind::Status, text); }
    // The outcome of the operation that runs ("Đọc chip xong: ATMega8, 8 KB"),
    // converted, kept by the front end until the next operation starts.
    void setResult(const QString& text) { send(SessionEvent::Kind::Result, text); }

    // The maximum of the progress, and the position reached.
    void setProgressMax(double maximum) { send(SessionEvent::Kind::ProgressRange, {}, maximum); }
    void showProgress(double position) { send(SessionEvent::Kind::Progress, {}, position); }
    // Back to 0 at the end of a transfer.
    void resetProgress() { send(SessionEvent::Kind::ProgressReset); }
    // Back to how the progress looks when nothing runs.
    void setProgressIdle() { send(SessionEvent::Kind::ProgressIdle); }
    // A transfer begins.
    void showProgressBar() { send(SessionEvent::Kind::ProgressShown); }

private:
    void send(SessionEvent::Kind kind, const QString& text = {}, double value = 0)
    {
        SessionEvent event;
        event.kind = kind;
        event.text = text;
        event.value = value;
        front_.show(event);
    }

    FrontEnd& front_;
};
