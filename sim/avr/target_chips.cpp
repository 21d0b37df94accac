#include "target_chips.h"

namespace {

using K = TargetKind;
constexpr std::array<std::uint8_t, 4> kNone{0xFF, 0xFF, 0xFF, 0xFF};
constexpr std::array<std::uint8_t, 4> kNoMask{0, 0, 0, 0};

//  name, kind, flash, eeprom, page words, i2c page, two address bytes, microwire bits,
//  signature, configuration (lock, low, high, extended), bits that exist, classic lock
constexpr TargetChip kChips[] = {
    {"ATTiny13", K::Avr, 1024, 64, 16, 0, false, 0, {0x1E, 0x90, 0x07}, {0xFF, 0x6A, 0xFF, 0xFF}, {0x03, 0xFF, 0x1F, 0x00}, false},
    {"ATTiny15", K::Avr, 1024, 64, 0, 0, false, 0, {0x1E, 0x90, 0x06}, {0xFF, 0x5C, 0xFF, 0xFF}, {0x06, 0xF3, 0x00, 0x00}, true},
    {"AT90S1200", K::Avr, 1024, 64, 0, 0, false, 0, {0x1E, 0x90, 0x01}, {0xFF, 0xDF, 0xFF, 0xFF}, {0x06, 0x21, 0x00, 0x00}, true},
    {"AT90S2313", K::Avr, 2048, 128, 0, 0, false, 0, {0x1E, 0x91, 0x01}, {0xFF, 0xDF, 0xFF, 0xFF}, {0x06, 0x21, 0x00, 0x00}, true},
    {"ATTiny2313", K::Avr, 2048, 128, 16, 0, false, 0, {0x1E, 0x91, 0x0A}, {0xFF, 0x64, 0xDF, 0xFF}, {0x03, 0xFF, 0xFF, 0x01}, false},
    {"ATMega8515", K::Avr, 8192, 512, 32, 0, false, 0, {0x1E, 0x93, 0x06}, {0xFF, 0xE1, 0xD9, 0xFF}, {0x3F, 0xFF, 0xFF, 0x00}, false},
    {"ATMega8535", K::Avr, 8192, 512, 32, 0, false, 0, {0x1E, 0x93, 0x08}, {0xFF, 0xE1, 0xD9, 0xFF}, {0x3F, 0xFF, 0xFF, 0x00}, false},
    {"ATMega48", K::Avr, 4096, 256, 32, 0, false, 0, {0x1E, 0x92, 0x05}, {0xFF, 0x62, 0xDF, 0xFF}, {0x3F, 0xFF, 0xFF, 0x01}, false},
    {"ATMega8", K::Avr, 8192, 512, 32, 0, false, 0, {0x1E, 0x93, 0x07}, {0xFF, 0xE1, 0xD9, 0xFF}, {0x3F, 0xFF, 0xFF, 0x00}, false},
    {"ATMega88", K::Avr, 8192, 512, 32, 0, false, 0, {0x1E, 0x93, 0x0A}, {0xFF, 0x62, 0xDF, 0xF9}, {0x3F, 0xFF, 0xFF, 0x07}, false},
    {"ATMega16", K::Avr, 16384, 512, 64, 0, false, 0, {0x1E, 0x94, 0x03}, {0xFF, 0xE1, 0x99, 0xFF}, {0x3F, 0xFF, 0xFF, 0x00}, false},
    {"ATMega32", K::Avr, 32768, 1024, 64, 0, false, 0, {0x1E, 0x95, 0x02}, {0xFF, 0xE1, 0x99, 0xFF}, {0x3F, 0xFF, 0xFF, 0x00}, false},
    {"ATMega64", K::Avr, 65536, 2048, 128, 0, false, 0, {0x1E, 0x96, 0x02}, {0xFF, 0xE1, 0x99, 0xFD}, {0x3F, 0xFF, 0xFF, 0x03}, false},
    {"ATMega406", K::Avr, 40960, 512, 64, 0, false, 0, {0x1E, 0x95, 0x07}, {0xFF, 0xCD, 0xFE, 0xFF}, {0x3F, 0xFF, 0x03, 0x00}, false},
    {"ATMega162", K::Avr, 16384, 512, 64, 0, false, 0, {0x1E, 0x94, 0x04}, {0xFF, 0x62, 0xD9, 0xFF}, {0x3F, 0xFF, 0xFF, 0x1E}, false},
    {"ATMega165", K::Avr, 16384, 512, 64, 0, false, 0, {0x1E, 0x94, 0x05}, {0xFF, 0x62, 0x99, 0xFF}, {0x3F, 0xFF, 0xFF, 0x0F}, false},
    {"ATMega168", K::Avr, 16384, 512, 64, 0, false, 0, {0x1E, 0x94, 0x06}, {0xFF, 0x62, 0xDF, 0xF9}, {0x3F, 0xFF, 0xFF, 0x07}, false},
    {"ATMega644", K::Avr, 65536, 2048, 128, 0, false, 0, {0x1E, 0x96, 0x09}, {0xFF, 0x62, 0x99, 0xFF}, {0x3F, 0xFF, 0xFF, 0x07}, false},

    {"AT89S51", K::At89s, 4096, 0, 0, 0, false, 0, {0x1E, 0x51, 0x06}, kNone, kNoMask, false},
    {"AT89S52", K::At89s, 8192, 0, 0, 0, false, 0, {0x1E, 0x52, 0x06}, kNone, kNoMask, false},
    // No signature instruction in their serial mode; the AT89S8252's 2 KB
    // data EEPROM is not modelled (nothing reaches it over this protocol).
    {"AT89S53", K::At89s8252, 12288, 0, 0, 0, false, 0, {}, kNone, kNoMask, false},
    {"AT89S8252", K::At89s8252, 8192, 0, 0, 0, false, 0, {}, kNone, kNoMask, false},

    {"24C01", K::I2c, 128, 0, 0, 8, false, 0, {}, kNone, kNoMask, false},
    {"24C02", K::I2c, 256, 0, 0, 8, false, 0, {}, kNone, kNoMask, false},
    {"24C04", K::I2c, 512, 0, 0, 16, false, 0, {}, kNone, kNoMask, false},
    {"24C08", K::I2c, 1024, 0, 0, 16, false, 0, {}, kNone, kNoMask, false},
    {"24C16", K::I2c, 2048, 0, 0, 16, false, 0, {}, kNone, kNoMask, false},
    {"24C32", K::I2c, 4096, 0, 0, 32, true, 0, {}, kNone, kNoMask, false},
    {"24C64", K::I2c, 8192, 0, 0, 32, true, 0, {}, kNone, kNoMask, false},
    {"24C128", K::I2c, 16384, 0, 0, 64, true, 0, {}, kNone, kNoMask, false},
    {"24C256", K::I2c, 32768, 0, 0, 64, true, 0, {}, kNone, kNoMask, false},
    {"24C512", K::I2c, 65536, 0, 0, 128, true, 0, {}, kNone, kNoMask, false},

    {"93C46", K::Microwire, 128, 0, 0, 0, false, 7, {}, kNone, kNoMask, false},
    {"93C56", K::Microwire, 256, 0, 0, 0, false, 9, {}, kNone, kNoMask, false},
    {"93C57", K::Microwire, 256, 0, 0, 0, false, 8, {}, kNone, kNoMask, false},
    {"93C66", K::Microwire, 512, 0, 0, 0, false, 9, {}, kNone, kNoMask, false},
};

} // namespace

const TargetChip* FindTargetChip(const std::string& name)
{
    for (const TargetChip& chip : kChips)
        if (name == chip.name)
            return &chip;
    return nullptr;
}

std::string TargetChipNames()
{
    std::string names;
    for (const TargetChip& chip : kChips)
        names += std::string(names.empty() ? "" : " ") + chip.name;
    return names;
}
