// Every chip operation against every fault the programmer or its line can
// make, end to end on the in-process emulator with the fake clock: the
// operation ends and tells the user, nothing crashes or waits for ever, a
// failed read leaves the image as it was, and once the programmer is back
// the handshake reconnects and the next read is whole.
#include "op_rig.h"

#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "ops/read_exchange.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <stdexcept>

using namespace oprig;

namespace {

enum class Fault {
    PortVanishes,  // the bridge is unplugged
    Silent,        // the programmer stops answering
    Garbage,       // a burst of random bytes on the line
    StrayOk,       // an "OK" nobody asked for
    StrayY,        // a "Y" nobody asked for
    Refusal,       // "E": a data byte not written, or the command refused
};

const char* Name(Fault f)
{
    switch (f) {
    case Fault::PortVanishes: return "port vanishes";
    case Fault::Silent: return "silent";
    case Fault::Garbage: return "garbage";
    case Fault::StrayOk: return "stray OK";
    case Fault::StrayY: return "stray Y";
    case Fault::Refusal: return "refusal";
    }
    return "?";
}

// What the user must be told.
enum class Told {
    PortLost,   // the lost port, in the message window
    Question,   // "stop waiting?"; stopping ends the operation
    Message,    // a message of the operation's own (time-out, refused byte, ...)
    Anything,   // a message, the question or the operation's own result
};

struct Operation {
    const char* name;
    const char* chip;
    void (*run)(OperationContext&);
    char letter;        // its command
    int faultAfter;     // bytes sent after the frame when the fault strikes
    bool needsImage;
    bool readsImage;    // replaces the buffer when it succeeds
    Told whenSilent;
    Told whenRefused;
    Told whenNoise;     // garbage or a stray answer among the answers
};

const Operation kOperations[] = {
    // A read whose text is not all hex digits is refused: the image stays. A
    // command the programmer answers "E" is told as refused, not as silence.
    {"read", "AT89C2051", ReadChip, 'A', 100, false, true, Told::Question, Told::Message, Told::Message},
    {"write", "AT89C2051", WriteChip, 'B', 100, true, false, Told::Question, Told::Message, Told::Anything},
    {"verify", "AT89C2051", VerifyChip, 'A', 100, true, true, Told::Question, Told::Message, Told::Message},
    {"erase", "24C02", EraseChip, 'B', 100, false, false, Told::Message, Told::Message, Told::Anything},
    {"lock", "AT89C51", LockChip, 'D', 0, false, false, Told::Question, Told::Message, Told::Anything},
    {"AVR lock", "ATMega8", LockChip, 'D', 1, false, false, Told::Question, Told::Message, Told::Anything},
    {"identification", "ATMega8", IdentifySignature, 'E', 0, false, false, Told::Message, Told::Message,
     Told::Message},
    {"EEPROM read", "ATMega8", ReadEeprom, 'G', 100, false, true, Told::Question, Told::Message, Told::Message},
    {"EEPROM write", "ATMega8", WriteEeprom, 'H', 100, true, false, Told::Question, Told::Message, Told::Anything},
    {"configuration", "P89C51X2", ConfigCommand, 'F', 0, false, false, Told::Question, Told::Message,
     Told::Anything},
};

const Fault kFaults[] = {Fault::PortVanishes, Fault::Silent, Fault::Garbage,
                         Fault::StrayOk, Fault::StrayY, Fault::Refusal};

// No operation may take longer than this on the fake clock.
constexpr double kLongestOperation = 600.0;

struct Cell {
    const Operation& op;
    Fault fault;
    std::string name() const { return std::string(op.name) + " / " + Name(fault); }
};

// Arms the fault: it strikes when the operation has sent `faultAfter`
// bytes after its (first) frame.
void Arm(Rig& rig, const Cell& c, int& afterFrame)
{
    ProgrammerEmulator& emu = rig.emulator();
    if (c.fault == Fault::Refusal) {
        if (c.op.letter == 'B' || c.op.letter == 'H')
            emu.knobs().failAtByte = c.op.faultAfter;
        else
            emu.knobs().refuseCommands = QByteArray(1, c.op.letter);
    }
    const auto strike = [&rig, &c, &emu] {
        switch (c.fault) {
        case Fault::PortVanishes:
            rig.emulatorPort.closeLine();
            break;
        case Fault::Garbage: {
            std::mt19937 random(7);
            QByteArray noise(64, Qt::Uninitialized);
            for (char& b : noise)
                b = char(random() & 0xFF);
            emu.injectUnsolicited(noise, rig.clock.now());
            break;
        }
        case Fault::StrayOk:
            emu.injectUnsolicited("OK", rig.clock.now());
            break;
        case Fault::StrayY:
            emu.injectUnsolicited("Y", rig.clock.now());
            break;
        case Fault::Silent:   // set before the send, so its answer is lost too
        case Fault::Refusal:  // the programmer's own doing
            break;
        }
    };
    // True once, for the send after which the fault strikes.
    const auto isFaultMoment = [&afterFrame, &c](const QByteArray& bytes) {
        if (bytes.size() == 5 && afterFrame < 0) {
            afterFrame = 0;
            return c.op.faultAfter == 0;
        }
        if (afterFrame < 0)
            return false;
        afterFrame += int(bytes.size());
        return afterFrame == c.op.faultAfter;
    };
    if (c.fault == Fault::Silent) {
        rig.port.beforeSend = [&emu, isFaultMoment](const QByteArray& bytes) {
            if (isFaultMoment(bytes))
                emu.knobs().silent = true;
        };
    } else {
        rig.port.afterSend = [strike, isFaultMoment](const QByteArray& bytes) {
            if (isFaultMoment(bytes))
                strike();
        };
    }
}

// The programmer is back as it was before the fault, with whatever transfer
// it was in abandoned (it gives up after its idle time).
void ProgrammerBack(Rig& rig)
{
    rig.port.beforeSend = nullptr;
    rig.port.afterSend = nullptr;
    EmulatorKnobs& k = rig.emulator().knobs();
    k.silent = false;
    k.failAtByte = -1;
    k.refuseCommands.clear();
    rig.emulatorPort.lineBack();
    rig.clock.advance(k.phaseTimeout + 0.5);
}

class FaultMatrix : public ::testing::TestWithParam<Fault> {};

TEST_P(FaultMatrix, EveryOperationEndsTellsTheUserAndReconnects)
{
    const QString stopped = VniToUnicode(texts::kOperationStopped);
    const QString portLost = VniToUnicode(texts::kPortLost);
    for (const Operation& op : kOperations) {
        const Cell c{op, GetParam()};
        SCOPED_TRACE(c.name());
        Rig rig;
        rig.buffer.text = "C0FFEE";
        rig.selectWithImage(op.chip, op.needsImage, op.run);
        rig.host.onConfigurationWindow = [](const ChipConfig&, FuseSelection& s) {
            s.byte1 = 0xFC;
            s.accepted = true;
        };
        rig.connect();
        const QByteArray imageBefore = rig.buffer.text;
        const double flashBefore = rig.state.flashSize;
        const double start = rig.clock.now();
        rig.port.onTake = [&rig, start](QByteArray got) {
            if (rig.clock.now() - start > kLongestOperation)
                throw std::runtime_error("the operation still waits");
            return got;
        };
        int afterFrame = -1;
        Arm(rig, c, afterFrame);

        ASSERT_NO_THROW(rig.run(op.run));

        // The fault struck in the middle of the operation's exchange (a
        // refused command at its frame).
        const bool atFrame = c.fault == Fault::Refusal && op.letter != 'B' && op.letter != 'H';
        EXPECT_GE(afterFrame, atFrame ? 0 : op.faultAfter);
        // Ended: the window is handed back, at once, through Timer1's
        // handshake, or (an identification that timed out) as it stands.
        EXPECT_TRUE(rig.host.timerStarts + rig.host.connectHandshakeCalls >= 1 || rig.host.windowEnabled());
        EXPECT_FALSE(rig.link.watchingSilence());

        const bool lost = !rig.host.messages.empty() && rig.host.messages.back().text.startsWith(portLost);
        const bool asked = !rig.host.stopQuestions.empty();
        const bool garbled = !rig.host.messages.empty()
                             && rig.host.messages.back().text.startsWith(VniToUnicode(texts::kReadGarbled));
        const bool failed = lost || garbled || rig.host.lastStatus() == stopped;
        Told expected = Told::Anything;
        if (c.fault == Fault::PortVanishes)
            expected = Told::PortLost;
        else if (c.fault == Fault::Silent)
            expected = op.whenSilent;
        else if (c.fault == Fault::Refusal)
            expected = op.whenRefused;
        else
            expected = op.whenNoise;
        switch (expected) {
        case Told::PortLost:
            EXPECT_TRUE(lost);
            break;
        case Told::Question:
            EXPECT_TRUE(asked);
            EXPECT_EQ(rig.host.lastStatus(), stopped);
            break;
        case Told::Message:
            EXPECT_FALSE(rig.host.messages.empty());
            EXPECT_FALSE(asked);
            break;
        case Told::Anything:
            EXPECT_TRUE(!rig.host.messages.empty() || asked || !rig.host.statuses.empty());
            break;
        }
        if (failed) {
            EXPECT_EQ(rig.state.flashSize, flashBefore);
        }
        if (!op.readsImage || failed) {
            EXPECT_EQ(rig.buffer.text, imageBefore);  // nothing read, nothing replaced
        } else if (op.run != VerifyChip) {
            EXPECT_EQ(FirstNonHexDigit(rig.buffer.text), -1);  // only an image ever replaces it
        }
        if (op.readsImage && op.run != VerifyChip && c.fault != Fault::Silent && c.fault != Fault::PortVanishes
            && c.fault != Fault::Refusal) {
            EXPECT_TRUE(garbled);
        }

        // Back: the handshake reconnects, and a read of another chip is whole.
        ProgrammerBack(rig);
        rig.port.onTake = nullptr;
        rig.host.stopWhenUnscripted = false;  // a question now would be a fault
        ASSERT_TRUE(rig.session.connect());
        EXPECT_TRUE(rig.port.isOpen());
        rig.select("24C02");
        rig.connect();
        rig.host.stopQuestions.clear();
        rig.run(ReadChip);
        EXPECT_TRUE(rig.host.stopQuestions.empty());
        EXPECT_EQ(rig.buffer.text, HexText(rig.emulator().flash(3, 1, 256)));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrix, ::testing::ValuesIn(kFaults), [](const auto& info) {
    std::string name = Name(info.param);
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

} // namespace
