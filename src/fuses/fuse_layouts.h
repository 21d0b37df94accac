#pragma once
#include <QString>
#include <array>
#include <span>

// The lock and fuse bit layouts of the AVR chips, as the configuration window
// shows them: per byte an enable mask and the caption of each of its eight
// boxes.

// One configuration byte of a layout.
struct FuseByteLayout {
    // Eight "0"/"1" characters, most significant bit first (character 1 is
    // bit 7, character 8 bit 0); "1" enables the box. nullptr: the byte has
    // no mask and all its boxes stay disabled.
    const char* enableMask;
    // Captions of bits 0 to 7, shown exactly as written.
    std::array<const char*, 8> captions;
};

struct FuseLayout {
    // The chip names (exact, case-sensitive) that use this layout; one or two.
    std::array<const char*, 2> chipNames;
    std::array<FuseByteLayout, 4> bytes;  // byte 1 (lock bits) to byte 4
};

// All layouts in table order.
std::span<const FuseLayout> FuseLayouts();

// The layout of a chip by an exact, case-sensitive name match, or nullptr.
const FuseLayout* FindFuseLayout(const QString& chipName);

// Whether a chip's configuration bytes can be read back over serial
// programming: the AT90S1200 and AT90S2313 have no instruction that reads
// their lock or fuse bits (their fuses are set by a parallel programmer
// only; their lock bits can be written).
bool ConfigurationReadable(const QString& chipName);

// Whether bit j (0-7) of a byte layout is enabled by its mask.
bool FuseBitEnabled(const FuseByteLayout& byte, int bit);

// Whether `lockByte` (byte 1 of `chipName`) programs any of the chip's lock
// bits (a 0 where its layout has a box). A chip without a layout counts as
// locked: nothing says otherwise.
bool LockBitsProgrammed(const QString& chipName, int lockByte);
