// Full read and full write of the largest chip of each group through a
// pseudo-terminal against corvena-sim: once as fast as the line goes (units a
// second, CPU time), once with the emulator moving bytes at 57600 baud
// (elapsed time against the line-rate lower bound of the same exchange).
//
//   bench_transfer [--fast-only | --throttled-only] [CHIP ...]

#include "base/data_buffer.h"
#include "chips/catalogue.h"
#include "base/chip_config.h"
#include "link/clock.h"
#include "link/connect_handshake.h"
#include "link/link.h"
#include "link/port_map.h"
#include "link/qt_serial_line.h"
#include "ops/operation_context.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr double kByteSeconds = 10.0 / 57600.0;

// A main window that shows nothing and never stops a wait.
class QuietHost final : public OperationHost {
public:
    QString group, chip;
    int chipIndex = 0;
    QString sizeChip;
    int messages = 0;
    QString lastMessage;

    void setStatus(const QString&) override {}
    void setWindowEnabled(bool) override {}
    void disableOperationButtons() override {}
    void enableButtonsForGroup() override {}
    void startTimer1() override {}
    void stopTimer1() override {}
    void setProgressValueZero() override {}
    void setProgressBarVisible(bool) override {}
    void showMessage(const QString& caption, const QString& text, bool) override
    {
        ++messages;
        lastMessage = caption + QStringLiteral(": ") + text;
    }
    QString selectedGroup() const override { return group; }
    int selectedChipIndex() const override { return chipIndex; }
    QString chipName() const override { return chip; }
    QString chipListText() const override { return chip; }
    void selectChipPosition(int) override {}
    void applyChipSizes() override {}
    QString sizeChipCaption() const override { return sizeChip; }
    void setSizeChipCaption(const QString& caption) override { sizeChip = caption; }
    bool verifyTicked() const override { return false; }
    bool lockTicked() const override { return false; }
    void restoreNormalHeight() override {}
    void setProgressMax(double) override {}
    void showProgress(double) override {}
    void resetProgress() override {}
    void connectHandshake() override {}  // the bench runs it itself, outside the timing
    void runConfigurationWindow(const ChipConfig&, FuseSelection&) override {}
    std::optional<FileChoice> askOpenFile() override { return std::nullopt; }
    std::optional<FileChoice> askSaveFile() override { return std::nullopt; }
    void showPlainMessage(const QString&) override {}
    bool askStopWaiting(double) override { return false; }
};

// Forwards to the real line and notes when each byte went out or came in.
class CountingPort final : public SerialPort {
public:
    explicit CountingPort(SerialPort& inner, Clock& clock) : inner_(inner), clock_(clock) {}

    struct Piece {
        double time;
        qsizetype bytes;
    };
    std::vector<Piece> sent, received;
    void reset()
    {
        sent.clear();
        received.clear();
    }

    bool open(int n) override { return inner_.open(n); }
    void close() override { inner_.close(); }
    bool isOpen() const override { return inner_.isOpen(); }
    int portNumber() const override { return inner_.portNumber(); }
    bool send(const QByteArray& bytes) override
    {
        sent.push_back({clock_.now(), bytes.size()});
        return inner_.send(bytes);
    }
    QByteArray takeReceived() override
    {
        QByteArray bytes = inner_.takeReceived();
        if (!bytes.isEmpty())
            received.push_back({clock_.now(), bytes.size()});
        return bytes;
    }
    bool waitForReceived(int ms) override { return inner_.waitForReceived(ms); }
    void setRts(bool on) override { inner_.setRts(on); }
    void setDtr(bool on) override { inner_.setDtr(on); }
    QString errorText() const override { return inner_.errorText(); }
    OpenProblem openProblem() const override { return inner_.openProblem(); }
    void refreshPorts() override { inner_.refreshPorts(); }

private:
    SerialPort& inner_;
    Clock& clock_;
};

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec / 1e6 + double(usage.ru_stime.tv_sec)
           + usage.ru_stime.tv_usec / 1e6;
}

struct Result {
    const char* chip;
    const char* op;
    qint64 units;       // units moved (words or bytes)
    double elapsed;     // the whole operation, as the user waits for it
    double transfer;    // the data phase: from the first byte after the frame to the last byte sent
    double cpu;         // CPU seconds of the whole operation
    qsizetype up, down; // bytes each direction within the transfer
    bool ok;
};

QByteArray Image(int n)
{
    QByteArray out(n, Qt::Uninitialized);
    for (int a = 0; a < n; ++a)
        out[a] = static_cast<char>((a * 31 + 7) & 0xFF);
    return out;
}

// One operation, timed. The data phase runs from the first byte sent after
// the command frame (the first "N", the first image byte after the erase) to
// the last byte sent; the bytes counted are those sent and received within it.
Result Measure(const char* chipName, const char* opName, void (*op)(OperationContext&), OperationContext& ctx,
               CountingPort& port, Clock& clock, qint64 units)
{
    port.reset();
    const double cpu0 = CpuSeconds();
    const double t0 = clock.now();
    RunOperation(ctx, op);
    const double t1 = clock.now();
    const double cpu1 = CpuSeconds();

    Result r{chipName, opName, units, t1 - t0, 0, cpu1 - cpu0, 0, 0, true};
    std::size_t start = 0;
    while (start < port.sent.size() && port.sent[start].bytes != 5)
        ++start;
    ++start;  // past the frame
    if (start >= port.sent.size())
        return r;
    const double first = port.sent[start].time;
    const double last = port.sent.back().time;
    r.transfer = last - first;
    for (std::size_t i = start; i < port.sent.size(); ++i)
        r.up += port.sent[i].bytes;
    for (const auto& p : port.received)
        if (p.time >= first && p.time <= last)
            r.down += p.bytes;
    return r;
}

std::vector<Result> RunChip(const char* chipName, bool throttled)
{
    std::vector<Result> results;
    QProcess sim;
    QStringList args;
    if (throttled)
        args << QStringLiteral("--throttle");
    sim.start(QStringLiteral(CORVENA_SIM_BIN), args);
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000)) {
        std::fprintf(stderr, "corvena-sim did not start\n");
        return results;
    }
    const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();

    {
        QtSerialLine line(PortMap(QStringList{device}));
        SteadyClock clock;
        CountingPort port(line, clock);
        QtEventPump pump;
        SessionState state;
        Link link(port, clock, pump, state);
        QuietHost host;
        DataBuffer buffer;
        ChipConfig chipConfig;
        FuseSelection fuses;
        OperationContext ctx{link, host, state, buffer, chipConfig, fuses};

        const ChipEntry* chip = FindChip(QString::fromLatin1(chipName));
        if (!chip || !port.open(1)) {
            std::fprintf(stderr, "%s: no chip or no port (%s)\n", chipName, qPrintable(line.errorText()));
            return results;
        }
        host.group = QString::fromLatin1(chip->group);
        host.chip = QString::fromLatin1(chip->name);
        host.chipIndex = chip->position;
        host.sizeChip = QString::number(chip->flashSize);
        state.familyCode = chip->familyCode;
        state.flashSize = chip->flashSize;
        const bool avr = IsAvrGroup(host.group);
        const qint64 units = avr ? chip->flashSize / 2 : chip->flashSize;
        const QByteArray image = Image(chip->flashSize);

        ConnectHandshake(link, host);
        buffer.text = image.toHex().toUpper();
        Result write = Measure(chipName, "write", WriteChip, ctx, port, clock, chip->flashSize);
        write.ok = host.messages == 0;

        ConnectHandshake(link, host);
        buffer.text.clear();
        Result read = Measure(chipName, "read", ReadChip, ctx, port, clock, units);
        read.ok = host.messages == 0 && buffer.text == image.toHex().toUpper();
        if (host.messages)
            std::fprintf(stderr, "%s: %s\n", chipName, qPrintable(host.lastMessage));
        results.push_back(write);
        results.push_back(read);
    }
    sim.terminate();
    if (!sim.waitForFinished(3000))
        sim.kill();
    sim.waitForFinished(3000);
    return results;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bool fast = true, throttled = true;
    std::vector<QByteArray> chips;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--fast-only")
            throttled = false;
        else if (a == "--throttled-only")
            fast = false;
        else
            chips.push_back(a);
    }
    // The largest chip of each group whose frame can carry its size.
    if (chips.empty())
        chips = {"AT89C55", "ATMega64", "P89C58X2", "24C256"};

    if (fast) {
        std::printf("Unthrottled pseudo-terminal\n");
        std::printf("%-9s %-5s %7s %9s %9s %10s %8s %6s %s\n", "chip", "op", "units", "total s", "xfer s", "units/s",
                    "cpu s", "cpu %", "ok");
        for (const QByteArray& chip : chips)
            for (const Result& r : RunChip(chip.constData(), false))
                std::printf("%-9s %-5s %7lld %9.3f %9.3f %10.0f %8.3f %5.0f%% %s\n", r.chip, r.op,
                            (long long)r.units, r.elapsed, r.transfer, r.transfer > 0 ? r.units / r.transfer : 0,
                            r.cpu, 100.0 * r.cpu / r.elapsed, r.ok ? "yes" : "NO");
        std::fflush(stdout);
    }
    if (throttled) {
        std::printf("\nThrottled to 57600 baud (10 bits a byte; the exchange is strictly turn by turn, so the\n"
                    "lower bound is (bytes up + bytes down) x 10 / 57600)\n");
        std::printf("%-9s %-5s %7s %8s %8s %9s %9s %9s %6s %s\n", "chip", "op", "units", "up", "down", "bound s",
                    "xfer s", "total s", "ratio", "ok");
        for (const QByteArray& chip : chips)
            for (const Result& r : RunChip(chip.constData(), true)) {
                const double bound = double(r.up + r.down) * kByteSeconds;
                std::printf("%-9s %-5s %7lld %8lld %8lld %9.3f %9.3f %9.3f %6.3f %s\n", r.chip, r.op,
                            (long long)r.units, (long long)r.up, (long long)r.down, bound, r.transfer, r.elapsed,
                            bound > 0 ? r.transfer / bound : 0, r.ok ? "yes" : "NO");
                std::fflush(stdout);
            }
    }
    return 0;
}
