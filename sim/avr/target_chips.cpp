/*
 * Describes the chips that can sit in the programmer's socket and works out the clock an AVR runs
 * at from its configuration bytes. The data is one constant table; a lookup by name hands out a
 * pointer to a row, and that row's clock scheme then tells AvrClockHz how to read the low fuse
 * byte. Nothing here changes at run time, so calls may come in any order.
 */
#include "target_chips.h"

namespace {

using K = TargetKind;
using C = ClockFuses;
// Fills the configuration column of the rows that are not AVRs. Those rows also carry the Crystal
// scheme, so the clock calculation never decodes these bytes.
constexpr std::array<std::uint8_t, 4> kNone{0xFF, 0xFF, 0xFF, 0xFF};

//  name, kind, avrdude part, size, i2c page, two address bytes, microwire bits,
//  signature (AT89S), factory configuration (lock, low, high, extended), clock
constexpr TargetChip kChips[] = {
    {"ATTiny13", K::Avr, "t13", 0, 0, false, 0, {}, {0xFF, 0x6A, 0xFF, 0xFF}, C::Tiny13},
    {"ATTiny15", K::Avr, "t15", 0, 0, false, 0, {}, {0xFF, 0x5C, 0xFF, 0xFF}, C::Tiny15},
    {"AT90S1200", K::Avr, "1200", 0, 0, false, 0, {}, {0xFF, 0xDF, 0xFF, 0xFF}, C::Crystal},
    {"AT90S2313", K::Avr, "2313", 0, 0, false, 0, {}, {0xFF, 0xDF, 0xFF, 0xFF}, C::Crystal},
    {"ATTiny2313", K::Avr, "t2313", 0, 0, false, 0, {}, {0xFF, 0x64, 0xDF, 0xFF}, C::Tiny2313},
    {"ATMega8515", K::Avr, "m8515", 0, 0, false, 0, {}, {0xFF, 0xE1, 0xD9, 0xFF}, C::Mega4},
    {"ATMega8535", K::Avr, "m8535", 0, 0, false, 0, {}, {0xFF, 0xE1, 0xD9, 0xFF}, C::Mega4},
    {"ATMega48", K::Avr, "m48", 0, 0, false, 0, {}, {0xFF, 0x62, 0xDF, 0xFF}, C::MegaDiv8},
    {"ATMega8", K::Avr, "m8", 0, 0, false, 0, {}, {0xFF, 0xE1, 0xD9, 0xFF}, C::Mega4},
    {"ATMega88", K::Avr, "m88", 0, 0, false, 0, {}, {0xFF, 0x62, 0xDF, 0xF9}, C::MegaDiv8},
    {"ATMega16", K::Avr, "m16", 0, 0, false, 0, {}, {0xFF, 0xE1, 0x99, 0xFF}, C::Mega4},
    {"ATMega32", K::Avr, "m32", 0, 0, false, 0, {}, {0xFF, 0xE1, 0x99, 0xFF}, C::Mega4},
    {"ATMega64", K::Avr, "m64", 0, 0, false, 0, {}, {0xFF, 0xE1, 0x99, 0xFD}, C::Mega4},
    {"ATMega406", K::Avr, "m406", 0, 0, false, 0, {}, {0xFF, 0xCD, 0xFE, 0xFF}, C::Crystal},
    {"ATMega162", K::Avr, "m162", 0, 0, false, 0, {}, {0xFF, 0x62, 0xD9, 0xFF}, C::MegaDiv8},
    {"ATMega165", K::Avr, "m165", 0, 0, false, 0, {}, {0xFF, 0x62, 0x99, 0xFF}, C::MegaDiv8},
    {"ATMega168", K::Avr, "m168", 0, 0, false, 0, {}, {0xFF, 0x62, 0xDF, 0xF9}, C::MegaDiv8},
    {"ATMega644", K::Avr, "m644", 0, 0, false, 0, {}, {0xFF, 0x62, 0x99, 0xFF}, C::MegaDiv8},

    {"AT89S51", K::At89s, nullptr, 4096, 0, false, 0, {0x1E, 0x51, 0x06}, kNone, C::Crystal},
    {"AT89S52", K::At89s, nullptr, 8192, 0, false, 0, {0x1E, 0x52, 0x06}, kNone, C::Crystal},
    // No signature instruction in their serial mode; the AT89S8252's 2 KB
    // data EEPROM is not modelled (nothing reaches it over this protocol).
    {"AT89S53", K::At89s8252, nullptr, 12288, 0, false, 0, {}, kNone, C::Crystal},
    {"AT89S8252", K::At89s8252, nullptr, 8192, 0, false, 0, {}, kNone, C::Crystal},

    {"24C01", K::I2c, nullptr, 128, 8, false, 0, {}, kNone, C::Crystal},
    {"24C02", K::I2c, nullptr, 256, 8, false, 0, {}, kNone, C::Crystal},
    {"24C04", K::I2c, nullptr, 512, 16, false, 0, {}, kNone, C::Crystal},
    {"24C08", K::I2c, nullptr, 1024, 16, false, 0, {}, kNone, C::Crystal},
    {"24C16", K::I2c, nullptr, 2048, 16, false, 0, {}, kNone, C::Crystal},
    {"24C32", K::I2c, nullptr, 4096, 32, true, 0, {}, kNone, C::Crystal},
    {"24C64", K::I2c, nullptr, 8192, 32, true, 0, {}, kNone, C::Crystal},
    {"24C128", K::I2c, nullptr, 16384, 64, true, 0, {}, kNone, C::Crystal},
    {"24C256", K::I2c, nullptr, 32768, 64, true, 0, {}, kNone, C::Crystal},
    {"24C512", K::I2c, nullptr, 65536, 128, true, 0, {}, kNone, C::Crystal},

    // 93C56: 256 bytes behind 9 address bits (the top one unused).
    {"93C46", K::Microwire, nullptr, 128, 0, false, 7, {}, kNone, C::Crystal},
    {"93C56", K::Microwire, nullptr, 256, 0, false, 9, {}, kNone, C::Crystal},
    {"93C57", K::Microwire, nullptr, 256, 0, false, 8, {}, kNone, C::Crystal},
    {"93C66", K::Microwire, nullptr, 512, 0, false, 9, {}, kNone, C::Crystal},
};

// Callers pass true when the fuse bit reads 0, since an AVR fuse is programmed when it is 0.
double Divided(double hz, bool div8)
{
    return div8 ? hz / 8 : hz;
}

} // namespace

// The match is exact, case included: "ATMega8" is found, "atmega8" gives null. The result points
// into the constant table, so it stays valid for the whole run and must not be freed.
const TargetChip* FindTargetChip(const std::string& name)
{
    for (const TargetChip& chip : kChips)
        if (name == chip.name)
            return &chip;
    return nullptr;
}

// Joins the names in table order; the separator is left out while the string is still empty, so
// there is no leading space.
std::string TargetChipNames()
{
    std::string names;
    for (const TargetChip& chip : kChips)
        names += std::string(names.empty() ? "" : " ") + chip.name;
    return names;
}

// `config` holds lock, low, high and extended bytes in that order, as in the table. `outsideHz` is
// the frequency supplied from outside, returned or divided wherever the fuses select no internal
// source.
double AvrClockHz(const TargetChip& chip, const std::uint8_t config[4], double outsideHz)
{
    const std::uint8_t low = config[1];
    // The clock source field of the Mega and ATTiny2313 schemes; the ATTiny13 has a narrower one
    // and masks `low` itself.
    const unsigned cksel = low & 0x0F;
    switch (chip.clock) {
    // The fuses are not consulted: the ATMega406's 0xCD, for example, still gives `outsideHz`.
    case C::Crystal:
        return outsideHz;
    case C::Tiny15:
        return 1.6e6;
    case C::Tiny13: {
        // The divide-by-8 bit is bit 4 here, not bit 7 as in the schemes below. The factory 0x6A
        // has it at 0 and source 2, so 9.6 MHz / 8 = 1.2 MHz.
        const bool div8 = !(low & 0x10);
        switch (low & 3) {
        case 1: return Divided(4.8e6, div8);
        case 2: return Divided(9.6e6, div8);
        case 3: return Divided(128e3, div8);
        default: return Divided(outsideHz, div8);
        }
    }
    // These parts have no divide-by-8 fuse, so the source alone decides: factory 0xE1 has source
    // 1, hence 1 MHz.
    case C::Mega4:
        switch (cksel) {
        case 1: return 1e6;
        case 2: return 2e6;
        case 3: return 4e6;
        case 4: return 8e6;
        // A low-frequency watch crystal: its rate is fixed, whatever `outsideHz` says.
        case 9: return 32768;
        default: return outsideHz;
        }
    // Factory 0x62 selects source 2 with bit 7 at 0, so 8 MHz / 8 = 1 MHz.
    case C::MegaDiv8: {
        const bool div8 = !(low & 0x80);
        if (cksel == 2)
            return Divided(8e6, div8);
        if (cksel == 3)
            return Divided(128e3, div8);
        return Divided(outsideHz, div8);
    }
    // The same divider bit as above but other source codes: here 2 means 4 MHz and 4 means 8 MHz,
    // so factory 0x64 gives 1 MHz.
    case C::Tiny2313: {
        const bool div8 = !(low & 0x80);
        if (cksel == 2)
            return Divided(4e6, div8);
        if (cksel == 4)
            return Divided(8e6, div8);
        if (cksel == 6)
            return Divided(128e3, div8);
        return Divided(outsideHz, div8);
    }
    }
    // Each case above returns, so only a clock value matching none of them gets here.
    return outsideHz;
}
