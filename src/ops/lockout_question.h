#pragma once
#include "ops/operation_context.h"

// Before the lock sends AVR configuration bytes: when the bytes it would send
// (FuseSelection, for the chip's family) would program RSTDISBL or DWEN,
// unprogram SPIEN or change a clock-source bit of the chip's layout, compared
// with the bytes last read from the chip (ChipConfig), the user is asked,
// naming each such bit with its old and new value and both byte sets in hex.
// True when the bytes may go: nothing risky, or the user said yes.
bool ConfirmRiskyFuses(OperationContext& ctx);
