#pragma once
#include "chips/catalogue.h"
#include "ops/programmer_session.h"
#include "sim/emulator_port.h"
#include "sim/fake_time.h"
#include "support/hook_port.h"
#include "support/recording_host.h"
#include "support/recording_port.h"

#include <optional>

// A test's programmer session with `host` playing every role of the front
// end (and seeing the session's records); returns the context the
// operations run with. `silence`: the watchdog's limit, none to never ask.
inline OperationContext& AttachHost(ProgrammerSession& session, RecordingHost& host,
                                    std::optional<double> silence = std::nullopt)
{
    host.selection = &session.selection();
    session.attach(host, silence);
    return session.context();
}

// Selects `chip` as a pick in the window's lists does (group, chip, sizes,
// family code), before the test begins: the host is not told, and sees the
// chip's size as the progress's maximum.
inline void SelectBeforehand(ProgrammerSession& session, RecordingHost& host, const ChipEntry& chip)
{
    ChipSelection& selection = session.selection();
    selection.setFrontEnd(nullptr);
    selection.selectGroup(QString::fromLatin1(chip.group));
    selection.selectChipPosition(chip.position);
    selection.setFrontEnd(&host);
    host.takeSelectionAsSeen();
    host.progressMax = session.state().flashSize;
}

// The session over a port, clock and event pump of the test's own, with a
// RecordingHost, and its records under their usual names. A rig puts what
// it lends first (a base or members declared before) and derives from this.
struct HostedSession {
    HostedSession(SerialPort& port, Clock& clock, EventPump& pump, std::optional<double> silence = std::nullopt)
        : session(port, clock, pump), ctx(AttachHost(session, host, silence))
    {
    }
    HostedSession(const HostedSession&) = delete;
    HostedSession& operator=(const HostedSession&) = delete;

    RecordingHost host;
    ProgrammerSession session;
    OperationContext& ctx;
    ChipSelection& selection = session.selection();
    SessionState& state = session.state();
    Link& link = session.link();
    DataBuffer& buffer = session.buffer();
    ChipConfig& chipConfig = session.chipConfig();
    FuseSelection& fuses = session.fuses();
};

// A port that records what is sent and answers what the test queues, with
// fake time.
struct RecordingDevices {
    FakeClock clock;
    RecordingPort port;
    FakeEventPump pump;
};

// The session over those (the silence watchdog off).
struct RecordingSession : RecordingDevices, HostedSession {
    RecordingSession() : HostedSession(port, clock, pump) {}
};

// The emulated programmer behind a port the test can hook, with fake time;
// `Pump` runs the waits (the fake pump, or one that also ticks Timer1).
template <class Pump>
struct EmulatedDevices {
    explicit EmulatedDevices(EmulatorKnobs knobs) : emulatorPort(clock, std::move(knobs)) {}
    FakeClock clock;
    EmulatorPort emulatorPort;
    HookPort port{emulatorPort, clock};
    Pump pump;
};
