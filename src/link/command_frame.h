#pragma once
#include <QByteArray>
#include <optional>

// The five parameter bytes that follow every command letter:
// family code, chip index, size low byte, size high byte, 0.
struct FrameBytes {
    unsigned char familyCode;
    unsigned char chipIndex;
    unsigned char sizeLow;
    unsigned char sizeHigh;
    unsigned char zero = 0;
    QByteArray bytes() const;
};

// The split of a size into its low and high byte. A fractional size rounds to
// the nearest whole byte value, a half to the even neighbour. Sizes of 65536
// and above (and negative ones) cannot be carried by the frame: nullopt, which
// the caller must handle. Never a byte of 256, never a silent wrap.
std::optional<FrameBytes> MakeFrame(int familyCode, int chipIndex, double size);

// True when a size can be carried by a frame.
bool FrameCanCarry(double size);
