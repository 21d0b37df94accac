// One read, write and verify of a chip over a port whose answers are the
// input. Each take hands out the next piece of it: a length byte, then that
// many bytes (0: the poll finds nothing). When the input runs out the
// programmer is silent but for the handshake's probe; the silence handler
// stops the operation at its first question, and a port that is polled too
// often vanishes, so no input can keep an operation waiting.
#include "sim/fake_time.h"
#include "fuzz_support.h"

#include "base/data_buffer.h"
#include "base/texts.h"
#include "base/vni_to_unicode.h"
#include "chips/catalogue.h"
#include "link/link.h"
#include "ops/operation_context.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"
#include "ops/read_exchange.h"
#include "support/recording_host.h"
#include "support/session_rig.h"

namespace {

// A take stands for a millisecond of the line.
constexpr double kTakeSeconds = 0.001;
// Polls after which the port is gone (PortLost ends whatever waits).
constexpr int kMaxTakes = 20000;
// Shorter than the program's, longer than the waits that have a limit of
// their own (the erase waits, 2.5 s): the user would stop here.
constexpr double kSilenceLimit = 3.0;

class FuzzPort final : public SerialPort {
public:
    FuzzPort(FuzzInput& in, FakeClock& clock) : in_(in), clock_(clock) {}

    // A port that vanished is back at the next open (the handshake that
    // reconnects reopens it), with a fresh allowance of polls.
    bool open(int n) override
    {
        number_ = n;
        gone_ = false;
        takes_ = 0;
        open_ = true;
        return open_;
    }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    int portNumber() const override { return number_; }
    QString deviceName() const override { return QString(); }
    // Once the input has run out, a handshake's probe is answered, so that
    // the reconnects after the operations end.
    bool send(const QByteArray& bytes) override
    {
        if (open_ && bytes == "T" && in_.empty())
            answerProbe_ = true;
        return open_;
    }
    QByteArray takeReceived() override
    {
        clock_.advance(kTakeSeconds);
        if (!open_)
            return {};
        if (std::exchange(answerProbe_, false))
            return QByteArrayLiteral("OK");
        if (++takes_ > kMaxTakes) {
            gone_ = true;
            open_ = false;
            return {};
        }
        return in_.bytes(in_.byte());
    }
    bool waitForReceived(int ms) override
    {
        clock_.advance(ms / 1000.0);
        return open_ && !in_.empty();
    }
    void setRts(bool) override {}
    void setDtr(bool) override {}
    QString errorText() const override { return gone_ ? QStringLiteral("gone") : QString(); }
    OpenProblem openProblem() const override { return gone_ ? OpenProblem{OpenFailure::Gone, {}, {}} : OpenProblem{}; }

private:
    FuzzInput& in_;
    FakeClock& clock_;
    int number_ = 1;
    bool open_ = false;
    bool gone_ = false;
    bool answerProbe_ = false;
    int takes_ = 0;
};

const char* const kChips[] = {"24C02", "AT89C1051", "ATTiny13", "P89C51X2"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput in(data, size);
    const int pick = in.byte();
    const ChipEntry& chip = *FindChip(QString::fromLatin1(kChips[pick % 4]));

    FakeClock clock;
    FuzzPort port(in, clock);
    port.open(1);
    FakeEventPump pump;
    RecordingHost host;
    ProgrammerSession session{port, clock, pump};
    // The host stops every wait it is asked about.
    OperationContext& ctx = AttachHost(session, host, kSilenceLimit);
    SessionState& state = session.state();
    Link& link = session.link();
    DataBuffer& buffer = session.buffer();
    // The handshake's attempts take the input too, until it runs out and
    // the probe is answered: however many no-programmer messages that takes.
    host.noConnectionLimit = std::numeric_limits<int>::max();

    SelectBeforehand(session, host, chip);
    session.selection().setVerifyTicked(pick & 4);
    session.selection().setLockTicked(pick & 8);

    const QString stopped = VniToUnicode(texts::kOperationStopped);
    const QString portLost = VniToUnicode(texts::kPortLost);
    const auto failed = [&](qsizetype messagesBefore) {
        return host.lastStatus() == stopped
               || (qsizetype(host.messages.size()) > messagesBefore
                   && host.messages.back().text.startsWith(portLost));
    };
    // Every operation hands the window back: at once (ReconnectNow) or through Timer1 (ReconnectLater).
    const auto ended = [&](int before) { return host.connectHandshakeCalls + host.timerStarts > before; };

    buffer.text = "C0DE";
    for (void (*op)(OperationContext&) : {ReadChip, WriteChip, VerifyChip}) {
        const QByteArray before = buffer.text;
        const qsizetype messagesBefore = qsizetype(host.messages.size());
        const int endsBefore = host.connectHandshakeCalls + host.timerStarts;
        host.statuses.clear();
        RunOperation(ctx, op);
        FUZZ_CHECK(ended(endsBefore));
        FUZZ_CHECK(state.flashSize == chip.flashSize);
        FUZZ_CHECK(!link.watchingSilence());
        if (op == ReadChip) {
            if (failed(messagesBefore)) {
                FUZZ_CHECK(buffer.text == before);  // a failed read leaves the image alone
            } else if (buffer.text != before) {
                // Only an image replaces it: hex digits, no longer than the chip.
                FUZZ_CHECK(buffer.text.size() <= 2 * chip.flashSize);
                FUZZ_CHECK(FirstNonHexDigit(buffer.text) == -1);
            }
        }
        if (op == WriteChip && buffer.text.size() < 2 * chip.flashSize)
            buffer.text = QByteArray(2 * chip.flashSize, 'A');
    }
    return 0;
}
