#pragma once
#include "base/data_buffer.h"
#include "base/chip_config.h"
#include "link/link.h"
#include "base/session_state.h"
#include "ops/operation_host.h"

// What every operation works with: the link to the programmer, the main
// window, and the process-wide records.
struct OperationContext {
    Link& link;
    OperationHost& host;
    SessionState& state;
    DataBuffer& buffer;
    ChipConfig& chipConfig;
    FuseSelection& fuses;
};
