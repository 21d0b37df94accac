#pragma once
// The chips the rig can put in the programmer's socket. An AVR is named by
// its part in avrdude's configuration file, which gives its memories,
// instructions, pages, delays and polling values (part_descriptions.h); what
// that file does not hold (the fuse bytes a chip leaves the factory with, how
// its fuses choose its clock) and the chips it does not describe at all
// (AT89S, 24Cxx, 93Cxx) come from their datasheets, here.
#include <array>
#include <cstdint>
#include <string>

// At89s: AT89S51/52, four-byte instructions. At89s8252: AT89S53 and
// AT89S8252, three-byte instructions with the address's high bits in the
// first byte.
enum class TargetKind { Avr, At89s, At89s8252, I2c, Microwire };

// RESET is held high (not low) while an AT89S is programmed.
inline bool IsAt89s(TargetKind kind)
{
    return kind == TargetKind::At89s || kind == TargetKind::At89s8252;
}

// How an AVR's fuses choose its clock.
enum class ClockFuses {
    Crystal,     // an external crystal or oscillator only (AT90S): --clock-hz
    Tiny15,      // the internal 1.6 MHz oscillator
    Tiny13,      // CKSEL1..0 of the low byte, CKDIV8 in its bit 4
    Mega4,       // CKSEL3..0 of the low byte: 1, 2, 4 or 8 MHz inside, else outside
    MegaDiv8,    // CKSEL3..0, CKDIV8 in bit 7: 8 MHz or 128 kHz inside, else outside
    Tiny2313,    // the same with 4 and 8 MHz and 128 kHz at their own codes
};

struct TargetChip {
    const char* name;
    TargetKind kind;
    const char* avrdudeId;  // AVR: its part in avrdude's file
    int size;               // AT89S, 24Cxx, 93Cxx: the memory in bytes
    int i2cPage;            // 24Cxx page in bytes
    bool twoAddressBytes;   // 24C32 and up
    int microwireBits;      // 93Cxx address bits in 8-bit organisation
    std::array<std::uint8_t, 3> signature;  // AT89S51/52
    // AVR: lock, fuse low, fuse high, fuse extended as the chip leaves the
    // factory (FF where it has no such byte).
    std::array<std::uint8_t, 4> factory;
    ClockFuses clock;
};

// nullptr when the name is no chip the rig knows.
const TargetChip* FindTargetChip(const std::string& name);
std::string TargetChipNames();

// The clock an AVR runs from with configuration bytes `config` (lock, low,
// high, extended); `outsideHz` is the crystal or oscillator on the board.
double AvrClockHz(const TargetChip& chip, const std::uint8_t config[4], double outsideHz);
