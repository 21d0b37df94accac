/*
 * Converts the four configuration bytes to 32 ticks and back, and fills captions and enabled
 * states from a chip's layout. The conversions and the layout share one box index, so a box number
 * means the same bit in each array. Clock presets change only the ticks, found by caption, so the
 * bytes have to be computed after a preset is applied.
 */
#include "fuses/fuse_encoding.h"

#include "base/hex_pair.h"
#include "fuses/clock_presets.h"
#include "fuses/fuse_layouts.h"

FuseTicks TicksFromConfig(const ChipConfig& config)
{
    FuseTicks ticks{};
    const int bytes[4] = {config.byte1, config.byte2, config.byte3, config.byte4};
    for (int k = 1; k <= 4; ++k) {
        const QString bits = ByteToBitText(bytes[k - 1]);
        for (int j = 0; j < 8; ++j) {
            // Character 8 - j (1-based); a missing character counts as "not 1".
            const qsizetype at = 7 - j;
            // The text "11100001" ticks boxes 1 to 4 of its byte. A text that is too short lacks
            // its last characters, so the low bits are the ones that come out ticked.
            const bool one = at < bits.size() && bits.at(at) == QLatin1Char('1');
            ticks[FuseBoxIndex(k, j)] = !one;
        }
    }
    return ticks;
}

std::array<int, 4> BytesFromTicks(const FuseTicks& ticks)
{
    std::array<int, 4> bytes{};
    for (int k = 1; k <= 4; ++k) {
        int value = 0;
        for (int j = 0; j < 8; ++j) {
            // Ticks on bits 1 to 4 alone give 255 - 30 = 225; no ticks give 255.
            if (!ticks[FuseBoxIndex(k, j)])
                value += 1 << j;
        }
        bytes[k - 1] = value;
    }
    return bytes;
}

FuseBoxes BoxesForLayout(const FuseLayout* layout)
{
    FuseBoxes boxes{};
    if (!layout)
        return boxes;
    for (int k = 1; k <= 4; ++k) {
        const FuseByteLayout& byte = layout->bytes[k - 1];
        for (int j = 0; j < 8; ++j) {
            FuseBox& box = boxes[FuseBoxIndex(k, j)];
            box.enabled = FuseBitEnabled(byte, j);
            box.caption = QString::fromLatin1(byte.captions[j]);
        }
    }
    return boxes;
}

FuseBoxes BoxesForChip(const QString& chipName)
{
    return BoxesForLayout(FindFuseLayout(chipName));
}

void ApplyClockPreset(const ClockPreset& preset, const std::array<QString, kFuseBoxCount>& captions,
                      FuseTicks& ticks)
{
    for (int box = 0; box < kFuseBoxCount; ++box) {
        for (std::size_t b = 0; b < kPresetBitNames.size(); ++b) {
            if (captions[box] != QLatin1String(kPresetBitNames[b]))
                continue;
            if (preset.bits[b] != PresetBit::Keep)
                ticks[box] = preset.bits[b] == PresetBit::Tick;
        }
    }
}
