#pragma once
// The chips the rig can put in the programmer's socket, with what their
// datasheets say about them: memories, signature, configuration bytes and
// write times.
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

struct TargetChip {
    const char* name;
    TargetKind kind;
    int flashSize;     // main memory in bytes (the whole memory of a serial EEPROM)
    int eepromSize;    // AVR data EEPROM
    int pageWords;     // AVR flash page; 0: written a byte at a time
    int i2cPage;       // 24Cxx page in bytes
    bool twoAddressBytes;
    int microwireBits; // 93Cxx address bits (8-bit organisation)
    std::array<std::uint8_t, 3> signature;
    // Configuration bytes as the programmer numbers them: lock, fuse low,
    // fuse high, fuse extended; their factory values and which bits exist.
    std::array<std::uint8_t, 4> config;
    std::array<std::uint8_t, 4> configMask;
    bool classicLock;  // lock bits 1 and 2 (AT90S, ATTiny15) instead of 0 and 1
};

// nullptr when the name is no chip the rig knows.
const TargetChip* FindTargetChip(const std::string& name);
std::string TargetChipNames();
