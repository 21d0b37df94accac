#pragma once
#include "base/chip_config.h"

#include <QString>
#include <array>
#include <vector>

struct FuseLayout;

// Configuration bits whose new value can lock the user out of a chip: after
// them the programmer can no longer reach the chip over its serial
// programming pins, or the chip needs a clock it may not have.
enum class FuseDanger {
    ResetDisabled,       // RSTDISBL programmed: the reset pin becomes a port pin
    DebugWireEnabled,    // DWEN programmed: debugWIRE takes the reset pin
    SerialProgOff,       // SPIEN unprogrammed: serial programming disabled
    ClockSourceChanged,  // a CKSEL bit changed
};

// One such bit in the bytes about to be sent.
struct RiskyFuseChange {
    int byteNumber = 0;  // 1 to 4
    int bit = 0;         // 0 to 7
    QString caption;     // as the layout names it
    int oldValue = 0;    // bit value read from the chip (1 = unprogrammed)
    int newValue = 0;    // bit value about to be sent
    FuseDanger danger = FuseDanger::ClockSourceChanged;
};

// The risky changes between the bytes last read from the chip and the bytes
// about to be sent, found by the captions of the chip's layout, byte 1 to 4
// and bit 0 to 7 in order. Only bytes with `sent[k - 1]` set count. A chip
// without a layout has none.
std::vector<RiskyFuseChange> RiskyFuseChanges(const FuseLayout* layout, const ChipConfig& before,
                                              const std::array<int, 4>& after, const std::array<bool, 4>& sent);
