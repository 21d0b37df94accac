#pragma once
#include "link/clock.h"

#include <QString>
#include <cstdio>

// The progress of the operations as one line on a terminal, redrawn in place:
// the status text, a bar, the percentage, the rate and the time left. It
// draws only when `enabled` (standard error is a terminal and the user did
// not ask for quiet); otherwise it shows nothing at all, so that scripts and
// logs get only the messages.
class TerminalProgress final {
public:
    TerminalProgress(std::FILE* out, bool enabled, Clock& clock);

    void setStatus(const QString& text);
    void setProgressMax(double maximum);
    void showProgress(double position);
    // Back to 0 at the end of a transfer: the line goes.
    void resetProgress();
    // The programmer answered the handshake: no position shown, no line.
    void connected();

    // Takes the line away, so that a message can be printed in its place.
    void clearLine();

    // Least time between two redraws.
    static constexpr double kRedrawSeconds = 0.1;

private:
    void draw(bool now);

    std::FILE* out_;
    bool enabled_;
    Clock& clock_;
    int width_ = 80;
    QString label_;
    double maximum_ = 0;
    double position_ = -1;  // no position shown since the maximum was set
    double startedAt_ = 0;
    double lastDraw_ = -1;
    bool lineShown_ = false;
};

// The line for `label` at `position` of `maximum`, `elapsed` seconds after
// the transfer started, at most `width` characters. Without a maximum or a
// position (position < 0): the label alone. The rate and the time left appear
// once they can be told (some time has passed and something moved).
QString ProgressLine(const QString& label, double position, double maximum, double elapsed, int width);

// A status text without the percentage the operations append (" 37%"): the
// bar shows it.
QString StatusWithoutPercent(const QString& status);
