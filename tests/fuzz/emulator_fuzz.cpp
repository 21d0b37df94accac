// The emulated programmer's state machine fed arbitrary host bytes, with
// knobs, time steps, takes and closed lines chosen by the input.
#include "fuzz_support.h"

#include "sim/programmer_emulator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    EmulatorKnobs k;
    const std::uint8_t flags = in.byte();
    k.throttle = flags & 1;
    k.lowerCaseHex = flags & 2;
    k.serialAckOkn = flags & 4;
    k.eraseFails = flags & 8;
    k.eraseSilent = flags & 16;
    k.lockReplyNok = flags & 32;
    k.splitSignature = flags & 64;
    const std::uint8_t fail = in.byte();
    k.failAtByte = fail == 0xFF ? -1 : fail;
    const std::uint8_t timing = in.byte();
    constexpr double kPhaseTimeouts[] = {3.0, 0.0, 0.01, 0.5};
    constexpr double kDelays[] = {0.0, 0.0001, 0.005, 0.05};
    k.phaseTimeout = kPhaseTimeouts[timing & 3];
    k.answerDelay = kDelays[(timing >> 2) & 3];
    k.garbageBytes = (timing >> 4) * 7;
    k.garbageSeed = in.byte();
    ProgrammerEmulator emu(k);
    emu.setErasedFill(flags & 128);

    double t = 100.0;
    while (!in.empty()) {
        const std::uint8_t op = in.byte();
        switch (op % 8) {
        case 5:
            t += double(in.byte()) * 0.001;
            break;
        case 6: {
            const QByteArray out = emu.takeOutput(t);
            FUZZ_CHECK(out.size() <= ProgrammerEmulator::kMaxPendingOutput);
            // Nothing that was due is left behind.
            if (const auto next = emu.nextOutputTime())
                FUZZ_CHECK(*next > t - 1e-6);
            break;
        }
        case 7:
            emu.lineClosed(t);
            FUZZ_CHECK(!emu.nextOutputTime().has_value());
            break;
        default:
            emu.feed(in.bytes(1 + op / 8), t);
            break;
        }
    }
    FUZZ_CHECK(emu.received().size() <= ProgrammerEmulator::kMaxRecorded);
    // Every answer comes in the end, and no more than the queue may hold.
    const QByteArray out = emu.takeOutput(t + 1e6);
    FUZZ_CHECK(out.size() <= ProgrammerEmulator::kMaxPendingOutput);
    FUZZ_CHECK(!emu.nextOutputTime().has_value());
    return 0;
}
