#include "link/command_frame.h"

#include <cmath>

namespace {

// Nearest whole number, a half to the even neighbour, whatever the
// floating-point rounding mode in force.
double RoundHalfToEven(double x)
{
    const double down = std::floor(x);
    const double diff = x - down;
    if (diff < 0.5)
        return down;
    if (diff > 0.5)
        return down + 1;
    return std::fmod(down, 2.0) == 0 ? down : down + 1;
}

// A value that goes on the line as one byte, or -1 when it is no byte.
int AsByte(double value)
{
    const double rounded = RoundHalfToEven(value);
    if (!(rounded >= 0 && rounded <= 255))
        return -1;
    return static_cast<int>(rounded);
}

} // namespace

QByteArray FrameBytes::bytes() const
{
    const char raw[5] = {static_cast<char>(familyCode), static_cast<char>(chipIndex), static_cast<char>(sizeLow),
                         static_cast<char>(sizeHigh), static_cast<char>(zero)};
    return QByteArray(raw, 5);
}

std::optional<FrameBytes> MakeFrame(int familyCode, int chipIndex, double size)
{
    if (familyCode < 0 || familyCode > 255 || chipIndex < 0 || chipIndex > 255)
        return std::nullopt;
    if (!std::isfinite(size) || size < 0 || size >= 65536)
        return std::nullopt;
    // Up to 255 the size is the low byte; above, the high byte is the whole
    // number of 256s and the low byte what is left (4096.5: 16 and 0.5).
    double low = size;
    double high = 0;
    if (size > 255) {
        high = std::trunc(size / 256);
        low = size - 256 * high;
    }
    // Rounding can lift a byte to 256 (255.5, 65535.5): such a size is not
    // carried rather than wrapped to 0.
    const int lowByte = AsByte(low);
    const int highByte = AsByte(high);
    if (lowByte < 0 || highByte < 0)
        return std::nullopt;
    FrameBytes frame{};
    frame.familyCode = static_cast<unsigned char>(familyCode);
    frame.chipIndex = static_cast<unsigned char>(chipIndex);
    frame.sizeLow = static_cast<unsigned char>(lowByte);
    frame.sizeHigh = static_cast<unsigned char>(highByte);
    frame.zero = 0;
    return frame;
}

bool FrameCanCarry(double size)
{
    return MakeFrame(0, 0, size).has_value();
}
