#pragma once
#include "base/chip_config.h"

#include <QString>
#include <array>

struct ClockPreset;
struct FuseLayout;

// The 32 boxes of the configuration window: box 8 * (k - 1) + j stands for
// bit j of byte k (k = 1 to 4). A tick means bit value 0, an empty box 1.
inline constexpr int kFuseBoxCount = 32;
using FuseTicks = std::array<bool, kFuseBoxCount>;

// Index of the box of bit j (0-7) of byte k (1-4).
constexpr int FuseBoxIndex(int byteNumber, int bit) { return 8 * (byteNumber - 1) + bit; }

// One box as the window shows it.
struct FuseBox {
    QString caption = QStringLiteral("0");
    bool enabled = false;
};
using FuseBoxes = std::array<FuseBox, kFuseBoxCount>;

// Ticks from the bytes read from the chip: for byte k, t = ByteToBitText(byte
// k), and box j is ticked when character 8 - j of t is anything but "1".
FuseTicks TicksFromConfig(const ChipConfig& config);

// Bytes from the 32 ticks, disabled boxes included: bit j of byte k is 1
// when its box is empty.
std::array<int, 4> BytesFromTicks(const FuseTicks& ticks);

// The captions and enabled states for a chip: every box disabled with the
// caption "0", then the layout of the chip (exact name match) applied, if it
// has one.
FuseBoxes BoxesForLayout(const FuseLayout* layout);
FuseBoxes BoxesForChip(const QString& chipName);

// Applies a clock preset by caption: every box whose caption equals one of
// the preset's bit names (exactly, case-sensitive) is ticked or emptied as the
// preset says, unless it says keep. Disabled boxes are treated like enabled
// ones; boxes with other captions are untouched.
void ApplyClockPreset(const ClockPreset& preset, const std::array<QString, kFuseBoxCount>& captions,
                      FuseTicks& ticks);
