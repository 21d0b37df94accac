#pragma once
#include "fuses/lockout_guard.h"
#include "ops/operation_context.h"

#include <QString>
#include <optional>

// Before the lock sends AVR configuration bytes: when the bytes it would send
// (FuseSelection, for the chip's family) would program RSTDISBL or DWEN,
// unprogram SPIEN or change a clock-source bit of the chip's layout, compared
// with the bytes last read from the chip (ChipConfig), the user is asked,
// naming each such bit with its old and new value and both byte sets in hex.
// True when the bytes may go: nothing risky, or the user said yes.
bool ConfirmRiskyFuses(OperationContext& ctx);

// What the question says of the bytes (each risky bit, both byte sets),
// without the question; nullopt when nothing is risky.
std::optional<QString> RiskyFusesText(OperationContext& ctx);
// One risky bit as the question names it.
QString RiskyFuseLine(const RiskyFuseChange& change);
