#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <span>

// The clock source presets offered by easy_Clock for "ATMega8".

// What a preset does to one box: tick it (bit 0), empty it (bit 1) or leave it.
enum class PresetBit { Tick, Empty, Keep };

// The six bit names a preset sets, in the order of ClockPreset::bits.
inline constexpr std::array<const char*, 6> kPresetBitNames = {
    "CKSEL3", "CKSEL2", "CKSEL1", "CKSEL0", "SUT1", "SUT0"};

struct ClockPreset {
    const char* text;                 // typed in VNI; shown through VniToUnicode
    std::array<PresetBit, 6> bits;    // for kPresetBitNames, in that order
};

// The 13 presets in list order (index 0 first).
std::span<const ClockPreset> ClockPresets();

// The list texts, each through VniToUnicode.
QStringList ClockPresetTexts();

// The chip whose window offers the presets.
inline constexpr char kClockPresetChip[] = "ATMega8";
