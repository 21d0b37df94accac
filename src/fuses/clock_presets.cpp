#include "fuses/clock_presets.h"

#include "base/vni_to_unicode.h"

namespace {

constexpr PresetBit T = PresetBit::Tick;   // bit value 0
constexpr PresetBit E = PresetBit::Empty;  // bit value 1
constexpr PresetBit K = PresetBit::Keep;

constexpr ClockPreset kPresets[] = {
    //                                                              CKSEL3 2  1  0  SUT1 0
    {"Ext. Clock; Start-up time: 6 CK + 0 ms; [CKSEL=0000 SUT=00]", {T, T, T, T, K, K}},
    {"Int RCosc , Frequency 1Mhz",                                  {T, T, T, E, E, T}},
    {"Int RCosc , Frequency 2Mhz",                                  {T, T, E, T, E, T}},
    {"Int RCosc , Frequency 4Mhz",                                  {T, T, E, E, E, T}},
    {"Int RCosc , Frequency 8Mhz",                                  {T, E, T, T, E, T}},
    {"Ext RCosc , Frequency ~100Khz",                               {T, E, T, E, T, T}},
    {"Ext RCosc , Frequency ~2Mhz",                                 {T, E, E, T, T, T}},
    {"Ext RCosc , Frequency ~8Mhz",                                 {T, E, E, E, T, T}},
    {"Ext RCosc , Frequency ~12Mhz",                                {E, T, T, T, T, T}},
    {"Ext LFXTAL",                                                  {E, T, T, E, K, K}},
    {"Ext XTAL ,low Frequency",                                     {K, K, K, K, K, K}},
    {"Ext XTAL ,medium Frequency",                                  {K, K, K, K, K, K}},
    {"Ext XTAL ,high Frequency",                                    {K, K, K, K, K, K}},
};

} // namespace

std::span<const ClockPreset> ClockPresets() { return kPresets; }

QStringList ClockPresetTexts()
{
    QStringList list;
    for (const ClockPreset& preset : kPresets)
        list << VniToUnicode(preset.text);
    return list;
}
