#pragma once
// A bench for the signature and lock operations: the in-process emulated
// programmer behind a port that notes when each send happened, a fake clock,
// a recording main window, and a Timer1 that ticks inside waits.

#include "chips/catalogue.h"
#include "ops/connect_handshake.h"
#include "link/link.h"
#include "ops/operation_context.h"
#include "sim/emulator_port.h"
#include "support/hook_port.h"
#include "support/recording_host.h"
#include "support/session_rig.h"

#include <QByteArray>
#include <functional>
#include <vector>

namespace sigbench {


// The fake pump, with a hook run at every wait (before the clock moves).
// A reconnect that waits runs in the session's own waits, 0.1 s after it
// was asked for, as in the window.
class BenchPump final : public EventPump {
public:
    void processPending() override { inner.processPending(); }
    void waitUntil(Clock& clock, double deadline) override
    {
        ++waits;
        if (onWait)
            onWait();
        inner.waitUntil(clock, deadline);
    }

    FakeEventPump inner;
    std::function<void()> onWait;
    int waits = 0;
};

struct Bench : EmulatedDevices<BenchPump>, HostedSession {
    explicit Bench(EmulatorKnobs knobs = {}) : EmulatedDevices<BenchPump>(std::move(knobs)), HostedSession(port, clock, pump)
    {
        port.open(1);
    }

    // Shows a group and selects a chip in it, as the main window would.
    void select(const char* chipName)
    {
        const ChipEntry* chip = FindChip(QString::fromLatin1(chipName));
        if (!chip)
            throw std::logic_error("no such chip");
        SelectBeforehand(session, host, *chip);
    }

    ProgrammerEmulator& emulator() { return emulatorPort.emulator(); }
    QByteArray sent() const { return port.all(); }

    ChipConfig& config = chipConfig;
};

// A command letter and its five frame bytes.
inline QByteArray Frame(char letter, int family, int index, int low, int high, int last)
{
    QByteArray f(1, letter);
    for (int b : {family, index, low, high, last})
        f.append(static_cast<char>(b));
    return f;
}

inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

} // namespace sigbench
