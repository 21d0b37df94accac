#pragma once

// The main window's progress display as numbers: the maximum and value of
// ProgressBar1, and the widths of Image1 and of the strip Picture3 that
// shows the progress, in twips. The window puts them on its controls.
class ProgressMeter {
public:
    // Full width of the strip (picture2), twips.
    static constexpr float kFullTwips = 8175.0f;

    // A maximum the bar cannot take (0 or less, beyond an int) is ignored and
    // the last one stays: false then.
    bool setMaximum(double maximum);
    // Position p of the maximum: the bar's value, and p strip steps of
    // full width / maximum. A position the bar cannot show (negative, beyond
    // the maximum) is skipped: false then.
    bool show(double position);
    // Value and Image1 back to 0; the strip keeps the width it last had.
    void reset();
    // The value back to 0 alone.
    void valueToZero() { value_ = 0; }
    // As when nothing has run yet: value 0, Image1 and the strip at full width.
    void idle();

    double maximum() const { return maximum_; }
    // The maximum the bar takes: whole, rounded up.
    int barMaximum() const;
    double value() const { return value_; }
    float image1Width() const { return image1Width_; }
    float stripWidth() const { return stripWidth_; }

private:
    double maximum_ = 100;  // the bar's design value until a chip sets it
    double value_ = 0;
    float image1Width_ = kFullTwips;
    float stripWidth_ = kFullTwips;
};
