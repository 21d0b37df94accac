/*
 * Turns positions into bar values and strip widths, leaving the last state in place when a number
 * is refused.
 */
#include "ui/progress_meter.h"

#include <cmath>

bool ProgressMeter::setMaximum(double maximum)
{
    // The negated comparison also refuses NaN, and the upper limit keeps barMaximum()'s rounded
    // value within an int.
    if (!(maximum > 0) || maximum > 2147483647.0)
        return false;
    maximum_ = maximum;
    return true;
}

int ProgressMeter::barMaximum() const
{
    return static_cast<int>(std::ceil(maximum_));
}

bool ProgressMeter::show(double position)
{
    const double m = maximum_;
    if (!(m > 0) || !(position >= 0) || position > m)
        return false;
    value_ = position;
    // With maximum 100 a step is 81.75 twips, so position 50 gives 4087.5.
    const float step = kFullTwips / static_cast<float>(m);
    image1Width_ = static_cast<float>(position) * step;
    stripWidth_ = image1Width_;
    return true;
}

void ProgressMeter::reset()
{
    value_ = 0;
    image1Width_ = 0;
}

void ProgressMeter::idle()
{
    value_ = 0;
    image1Width_ = kFullTwips;
    stripWidth_ = kFullTwips;
}
