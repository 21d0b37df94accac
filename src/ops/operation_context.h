#pragma once
#include "base/chip_config.h"
#include "base/data_buffer.h"
#include "base/session_state.h"
#include "link/link.h"
#include "ops/chip_selection.h"
#include "ops/front_end.h"
#include "ops/operation_result.h"
#include "ops/progress_display.h"
#include "ops/reconnection.h"
#include "ops/user_questions.h"

// What every operation works with: the link to the programmer, the session's
// records, the reconnection, and its front end (shown events and questions).
struct OperationContext {
    Link& link;
    FrontEnd& frontEnd;
    ChipSelection& selection;    // group, chip, sizes, check boxes
    Reconnection& reconnect;     // the handshake, now or later
    SessionState& state;
    DataBuffer& buffer;
    ChipConfig& chipConfig;
    FuseSelection& fuses;
    ProgressDisplay progress{frontEnd};   // status line and progress, as events
    UserQuestions questions{frontEnd};    // messages as events, and the questions
    // How the operation that runs ends; RunOperation starts it afresh.
    OperationResult result{};
};
