#include "fuses/clock_presets.h"

#include "base/vni_to_unicode.h"

namespace {

constexpr PresetBit T = PresetBit::Tick;   // bit value 0
constexpr PresetBit E = PresetBit::Empty;  // bit value 1
constexpr PresetBit K = PresetBit::Keep;

// The crystal entries follow the ATMega8's crystal oscillator table: with
// CKOPT unprogrammed, CKSEL3..1 = 101 runs 0.4-0.9 MHz (ceramic resonators
// only), 110 0.9-3 MHz and 111 3-8 MHz. CKSEL0 and SUT1..0 then choose the
// start-up for slowly rising power: 1K CK + 65 ms for the resonator (1, 00),
// 16K CK + 65 ms for a crystal (1, 11).
constexpr ClockPreset kPresets[] = {
    //                                                              CKSEL3 2  1  0  SUT1 0  CKOPT
    {"Ext. Clock; Start-up time: 6 CK + 0 ms; [CKSEL=0000 SUT=00]", {T, T, T, T, K, K, K}},
    {"Int RCosc , Frequency 1Mhz",                                  {T, T, T, E, E, T, K}},
    {"Int RCosc , Frequency 2Mhz",                                  {T, T, E, T, E, T, K}},
    {"Int RCosc , Frequency 4Mhz",                                  {T, T, E, E, E, T, K}},
    {"Int RCosc , Frequency 8Mhz",                                  {T, E, T, T, E, T, K}},
    {"Ext RCosc , Frequency ~100Khz",                               {T, E, T, E, T, T, K}},
    {"Ext RCosc , Frequency ~2Mhz",                                 {T, E, E, T, T, T, K}},
    {"Ext RCosc , Frequency ~8Mhz",                                 {T, E, E, E, T, T, K}},
    {"Ext RCosc , Frequency ~12Mhz",                                {E, T, T, T, T, T, K}},
    {"Ext LFXTAL",                                                  {E, T, T, E, K, K, K}},
    {"Ext XTAL ,low Frequency",                                     {E, T, E, E, T, T, E}},
    {"Ext XTAL ,medium Frequency",                                  {E, E, T, E, E, E, E}},
    {"Ext XTAL ,high Frequency",                                    {E, E, E, E, E, E, E}},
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
