#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <span>

// The clock source presets offered by easy_Clock for "ATMega8".

// What a preset does to one box: tick it (bit 0), empty it (bit 1) or leave it.
enum class PresetBit { Tick, Empty, Keep };

// The bit names a preset sets, in the order of ClockPreset::bits. CKOPT (a
// bit of the high fuse byte) chooses the crystal oscillator's swing and so,
// with CKSEL3..1, its frequency range.
inline constexpr std::array<const char*, 7> kPresetBitNames = {
    "CKSEL3", "CKSEL2", "CKSEL1", "CKSEL0", "SUT1", "SUT0", "CKOPT"};

struct ClockPreset {
    const char* text;                 // typed in VNI; shown through VniToUnicode
    std::array<PresetBit, 7> bits;    // for kPresetBitNames, in that order
};

// The 13 presets in list order (index 0 first).
std::span<const ClockPreset> ClockPresets();

// The list texts, each through VniToUnicode.
QStringList ClockPresetTexts();

// The chip whose window offers the presets.
inline constexpr char kClockPresetChip[] = "ATMega8";
