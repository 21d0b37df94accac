#pragma once
#include "ops/programmer_session.h"
#include "support/recording_host.h"

#include <optional>

// A test's programmer session with `host` playing every role of the front
// end (and seeing the session's records); returns the context the
// operations run with. `silence`: the watchdog's limit, none to never ask.
inline OperationContext& AttachHost(ProgrammerSession& session, RecordingHost& host,
                                    std::optional<double> silence = std::nullopt)
{
    host.state = &session.state();
    session.attach({host, host, host, host}, silence);
    return session.context();
}
