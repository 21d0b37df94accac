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


// The fake pump, with two additions: a hook run at every wait (before the
// clock moves), and Timer1: while the recording host's Timer1 runs, a wait
// of 0.1 s or more ticks it 0.1 s in, and the tick runs ConnectHandshake.
class BenchPump final : public EventPump {
public:
    void processPending() override { inner.processPending(); }
    void waitUntil(Clock& clock, double deadline) override
    {
        ++waits;
        if (onWait)
            onWait();
        auto* fake = dynamic_cast<FakeClock*>(&clock);
        if (fake && host && link && host->timer1Running && !HandshakeRunning()
            && deadline - fake->now() >= 0.1) {
            fake->advance(0.1);
            ++ticks;
            ConnectHandshake(*link, *host, *host, *host);
        }
        inner.waitUntil(clock, deadline);
    }

    FakeEventPump inner;
    RecordingHost* host = nullptr;
    Link* link = nullptr;
    std::function<void()> onWait;
    int waits = 0;
    int ticks = 0;
};

// Its waits tick Timer1 (BenchPump).
struct Bench : EmulatedDevices<BenchPump>, HostedSession {
    explicit Bench(EmulatorKnobs knobs = {}) : EmulatedDevices<BenchPump>(std::move(knobs)), HostedSession(port, clock, pump)
    {
        pump.host = &host;
        pump.link = &link;
        // ReconnectNow runs the real handshake.
        host.onConnectHandshake = [this] { ConnectHandshake(link, host, host, host); };
        port.open(1);
        // The chip selection the main window runs when a row is selected.
        host.onSelectChipPosition = [this](int position) {
            const auto chips = ChipsOfGroup(host.group);
            if (position >= 0 && position < int(chips.size()))
                apply(chips[position]);
        };
    }

    // Shows a group and selects a chip in it, as the main window would.
    void select(const char* chipName)
    {
        const ChipEntry* chip = FindChip(QString::fromLatin1(chipName));
        if (!chip)
            throw std::logic_error("no such chip");
        host.group = QString::fromLatin1(chip->group);
        apply(*chip);
    }

    void apply(const ChipEntry& chip)
    {
        host.chipIndex = chip.position;
        host.chip = QString::fromLatin1(chip.name);
        host.listText = host.chip;
        state.familyCode = chip.familyCode;
        state.flashSize = chip.flashSize;
        state.eepromSize = chip.eepromSize;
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
