#pragma once
#include "base/chip_config.h"
#include "ops/chip_selection.h"
#include "base/data_buffer.h"
#include "ops/progress_display.h"
#include "ops/session_control.h"
#include "base/session_state.h"
#include "ops/user_questions.h"
#include "link/link.h"
#include "ops/operation_result.h"

// What every operation works with: the link to the programmer, the roles the
// front end plays, and the process-wide records. The main window plays every
// role; a front end may give each role to an object of its own.
struct OperationContext {
    Link& link;
    ChipSelection& selection;    // group, chip, sizes, check boxes
    ProgressDisplay& progress;   // status line and progress
    UserQuestions& questions;    // messages, files, the stop-waiting question, fuse bits
    SessionControl& session;     // handshake, Timer1, window and buttons
    SessionState& state;
    DataBuffer& buffer;
    ChipConfig& chipConfig;
    FuseSelection& fuses;
    // How the operation that runs ends; RunOperation starts it afresh.
    OperationResult result{};
};
