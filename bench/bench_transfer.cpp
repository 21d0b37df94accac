// Full read and full write of chips through a pseudo-terminal against
// corvena-sim:
//   fast        the largest chip of each group, as fast as the line goes
//               (units a second, CPU time);
//   throttled   the same with the emulator moving bytes at 57600 baud
//               (elapsed time against the line-rate lower bound, CPU time);
//   window      a throttled read and write of an ATMega8 through the real main
//               window (offscreen, its buttons clicked) beside the same
//               operations with a host that shows nothing: elapsed and CPU;
//   latency     a throttled read and write of ATMega8 and ATMega64 with the
//               emulator's answer delayed 0, 1 and 16 ms per reply, as a USB
//               bridge's latency delays it (takes about 40 minutes).
//
//   bench_transfer [--fast-only | --throttled-only | --window-only | --window-alone | --latency] [CHIP ...]
//
// Without an option: fast, throttled and window; --latency runs only that;
// --window-alone runs the main window's part of the window run only (to
// profile it: perf record -g bench_transfer --window-alone).

#include "base/data_buffer.h"
#include "chips/catalogue.h"
#include "base/chip_config.h"
#include "link/clock.h"
#include "ops/connect_handshake.h"
#include "link/link.h"
#include "link/port_map.h"
#include "link/qt_serial_line.h"
#include "ops/operation_context.h"
#include "ops/programmer_session.h"
#include "ops/operation_runner.h"
#include "ops/operations.h"
#include "ui/main_window.h"
#include "ui/message_window.h"
#include "ui/program_exit.h"
#include "quiet_host.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QListWidget>
#include <QProcess>
#include <QTimer>

#include <cstddef>
#include <cstdio>
#include <optional>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr double kByteSeconds = 10.0 / 57600.0;

// Ending the program is not the bench's to do.
class NoExit final : public ProgramExit {
public:
    void exitProgram() override {}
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
    QString deviceName() const override { return inner_.deviceName(); }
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
    void rest(double seconds) override { inner_.rest(seconds); }
    bool canRunBaud(int baud) const override { return inner_.canRunBaud(baud); }
    bool setBaudRate(int baud) override { return inner_.setBaudRate(baud); }
    int baudRate() const override { return inner_.baudRate(); }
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
               CountingPort& port, Clock& clock, qint64 units, QuietHost& host)
{
    port.reset();
    // The operation's own reconnect at its end is not the transfer: the
    // figures stop where its handshake begins.
    std::optional<double> handshakeAt;
    std::size_t sentBeforeHandshake = 0;
    host.onConnecting = [&] {
        if (!handshakeAt) {
            handshakeAt = clock.now();
            sentBeforeHandshake = port.sent.size();
        }
    };
    const double cpu0 = CpuSeconds();
    const double t0 = clock.now();
    RunOperation(ctx, op);
    const double t1 = handshakeAt.value_or(clock.now());
    const double cpu1 = CpuSeconds();
    host.onConnecting = nullptr;
    if (handshakeAt)
        port.sent.erase(port.sent.begin() + std::ptrdiff_t(sentBeforeHandshake), port.sent.end());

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

// corvena-sim on a pseudo-terminal for as long as it lives.
class Sim {
public:
    explicit Sim(const QStringList& args)
    {
        process_.start(QStringLiteral(CORVENA_SIM_BIN), args);
        if (!process_.waitForStarted(5000) || !process_.waitForReadyRead(5000)) {
            std::fprintf(stderr, "corvena-sim did not start\n");
            return;
        }
        device_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    }
    ~Sim()
    {
        process_.terminate();
        if (!process_.waitForFinished(3000))
            process_.kill();
        process_.waitForFinished(3000);
    }
    const QString& device() const { return device_; }

private:
    QProcess process_;
    QString device_;
};

// What a chip's runs share: its catalogue entry, units and the image written.
struct ChipRun {
    const ChipEntry* chip = nullptr;
    qint64 units = 0;
    QByteArray imageText;

    explicit ChipRun(const char* name) : chip(FindChip(QString::fromLatin1(name)))
    {
        if (!chip)
            return;
        units = IsAvrGroup(QString::fromLatin1(chip->group)) ? chip->flashSize / 2 : chip->flashSize;
        imageText = Image(chip->flashSize).toHex().toUpper();
    }
};

// Write, then read, through the operations with a host that shows nothing.
std::vector<Result> RunChip(const char* chipName, const QStringList& simArgs)
{
    std::vector<Result> results;
    Sim sim(simArgs);
    const ChipRun run(chipName);
    if (sim.device().isEmpty())
        return results;
    QtSerialLine line(PortMap(QStringList{sim.device()}));
    SteadyClock clock;
    CountingPort port(line, clock);
    QtEventPump pump;
    QuietHost host;
    ProgrammerSession session(port, clock, pump);
    session.attach(host, std::nullopt);
    OperationContext& ctx = session.context();
    DataBuffer& buffer = session.buffer();

    if (!run.chip || !port.open(1)) {
        std::fprintf(stderr, "%s: no chip or no port (%s)\n", chipName, qPrintable(line.errorText()));
        return results;
    }
    const ChipEntry* chip = run.chip;
    session.selection().selectGroup(QString::fromLatin1(chip->group));
    session.selection().selectChipPosition(chip->position);

    session.connect();
    buffer.text = run.imageText;
    Result write = Measure(chipName, "write", WriteChip, ctx, port, clock, chip->flashSize, host);
    write.ok = host.messages == 0;

    session.settle();  // the write's own reconnect, if it left one waiting
    buffer.text.clear();
    Result read = Measure(chipName, "read", ReadChip, ctx, port, clock, run.units, host);
    read.ok = host.messages == 0 && buffer.text == run.imageText;
    if (host.messages)
        std::fprintf(stderr, "%s: %s\n", chipName, qPrintable(host.lastMessage));
    results.push_back(write);
    results.push_back(read);
    return results;
}

// Presses OK on every message window as soon as it is shown (no polling),
// and keeps what they said.
class MessageCloser final : public QObject {
public:
    int shown = 0;
    QString last;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* message = qobject_cast<MessageWindow*>(watched)) {
                ++shown;
                last = message->windowTitle() + QStringLiteral(": ") + message->text();
                QTimer::singleShot(0, message, [message] { message->okButton()->click(); });
            }
        }
        return false;
    }
};

// Write, then read, through the real main window: its buttons clicked, every
// status text, progress step and repaint as the user gets them (offscreen).
std::vector<Result> RunChipThroughWindow(const char* chipName, const QStringList& simArgs)
{
    std::vector<Result> results;
    Sim sim(simArgs);
    const ChipRun run(chipName);
    if (sim.device().isEmpty() || !run.chip)
        return results;
    QtSerialLine line(PortMap(QStringList{sim.device()}));
    SteadyClock clock;
    QtEventPump pump;
    CountingPort port(line, clock);
    MainWindow window(port, clock, pump);
    window.connectOperations();
    NoExit noExit;
    window.setExitAction(&noExit);
    window.show();
    MessageCloser closer;
    qApp->installEventFilter(&closer);
    if (!port.open(1)) {
        std::fprintf(stderr, "%s: no port (%s)\n", chipName, qPrintable(line.errorText()));
        return results;
    }
    const auto connectedAgain = [&] {
        const double end = clock.now() + 30;
        while (!(window.isEnabled() && window.session().ready()) && clock.now() < end)
            pump.waitUntil(clock, clock.now() + 0.005);
    };
    window.session().connect();
    connectedAgain();
    window.groupList()->setCurrentRow(int(GroupNames().indexOf(QString::fromLatin1(run.chip->group))));
    window.chipList()->setCurrentIndex(run.chip->position);
    window.checkVerify()->setChecked(false);
    window.checkLock()->setChecked(false);
    if (window.session().selection().chipName() != QString::fromLatin1(chipName)) {
        std::fprintf(stderr, "%s: the window selected %s\n", chipName, qPrintable(window.session().selection().chipName()));
        return results;
    }

    const auto click = [&](const char* op, MainButton button, qint64 units) {
        port.reset();
        const double cpu0 = CpuSeconds();
        const double t0 = clock.now();
        window.button(button)->click();
        const double t1 = clock.now();
        const double cpu1 = CpuSeconds();
        connectedAgain();
        return Result{chipName, op, units, t1 - t0, 0, cpu1 - cpu0, 0, 0, true};
    };
    window.session().buffer().text = run.imageText;
    window.session().selection().setSizeChipCaption(QString::number(run.chip->flashSize));
    const int before = closer.shown;
    Result write = click("write", MainButton::Write, run.chip->flashSize);
    // The write ends with a message of its own; anything more is a failure.
    write.ok = closer.shown <= before + 1 && !closer.last.contains(QStringLiteral("Error"));
    window.session().buffer().text.clear();
    const int beforeRead = closer.shown;
    Result read = click("read", MainButton::Read, run.units);
    read.ok = closer.shown == beforeRead && window.session().buffer().text == run.imageText;
    if (!write.ok || !read.ok)
        std::fprintf(stderr, "%s: %s\n", chipName, qPrintable(closer.last));
    qApp->removeEventFilter(&closer);
    results.push_back(write);
    results.push_back(read);
    return results;
}

void PrintCpuRow(const char* how, const Result& r)
{
    std::printf("%-9s %-5s %-10s %9.3f %8.3f %6.1f%% %s\n", r.chip, r.op, how, r.elapsed, r.cpu,
                r.elapsed > 0 ? 100.0 * r.cpu / r.elapsed : 0, r.ok ? "yes" : "NO");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    bool fast = true, throttled = true, window = true, latency = false, operations = true;
    std::vector<QByteArray> chips;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = argv[i];
        if (a == "--fast-only")
            throttled = window = false;
        else if (a == "--throttled-only")
            fast = window = false;
        else if (a == "--window-only")
            fast = throttled = false;
        else if (a == "--window-alone")
            fast = throttled = operations = false;
        else if (a == "--latency")
            fast = throttled = window = false, latency = true;
        else
            chips.push_back(a);
    }
    // The largest chip of each group whose frame can carry its size.
    const std::vector<QByteArray> largest = {"AT89C55", "ATMega64", "P89C58X2", "24C256"};
    const QStringList throttle{QStringLiteral("--throttle")};

    if (fast) {
        std::printf("Unthrottled pseudo-terminal\n");
        std::printf("%-9s %-5s %7s %9s %9s %10s %8s %6s %s\n", "chip", "op", "units", "total s", "xfer s", "units/s",
                    "cpu s", "cpu %", "ok");
        for (const QByteArray& chip : chips.empty() ? largest : chips)
            for (const Result& r : RunChip(chip.constData(), {}))
                std::printf("%-9s %-5s %7lld %9.3f %9.3f %10.0f %8.3f %5.0f%% %s\n", r.chip, r.op,
                            (long long)r.units, r.elapsed, r.transfer, r.transfer > 0 ? r.units / r.transfer : 0,
                            r.cpu, 100.0 * r.cpu / r.elapsed, r.ok ? "yes" : "NO");
        std::fflush(stdout);
    }
    if (throttled) {
        std::printf("\nThrottled to 57600 baud (10 bits a byte; the exchange is strictly turn by turn, so the\n"
                    "lower bound is (bytes up + bytes down) x 10 / 57600)\n");
        std::printf("%-9s %-5s %7s %8s %8s %9s %9s %9s %6s %8s %6s %s\n", "chip", "op", "units", "up", "down",
                    "bound s", "xfer s", "total s", "ratio", "cpu s", "cpu %", "ok");
        for (const QByteArray& chip : chips.empty() ? largest : chips)
            for (const Result& r : RunChip(chip.constData(), throttle)) {
                const double bound = double(r.up + r.down) * kByteSeconds;
                std::printf("%-9s %-5s %7lld %8lld %8lld %9.3f %9.3f %9.3f %6.3f %8.3f %5.1f%% %s\n", r.chip, r.op,
                            (long long)r.units, (long long)r.up, (long long)r.down, bound, r.transfer, r.elapsed,
                            bound > 0 ? r.transfer / bound : 0, r.cpu, 100.0 * r.cpu / r.elapsed,
                            r.ok ? "yes" : "NO");
                std::fflush(stdout);
            }
    }
    if (window) {
        std::printf("\nThrottled to 57600 baud: operations with a host that shows nothing, then the same\n"
                    "through the main window (offscreen, buttons clicked; CPU of the whole process)\n");
        std::printf("%-9s %-5s %-10s %9s %8s %7s %s\n", "chip", "op", "through", "elapsed s", "cpu s", "cpu %", "ok");
        for (const QByteArray& chip : chips.empty() ? std::vector<QByteArray>{"ATMega8"} : chips) {
            for (const Result& r : operations ? RunChip(chip.constData(), throttle) : std::vector<Result>{})
                PrintCpuRow("operations", r);
            for (const Result& r : RunChipThroughWindow(chip.constData(), throttle))
                PrintCpuRow("window", r);
        }
    }
    if (latency) {
        std::printf("\nThrottled to 57600 baud, every answer of the programmer delayed as a USB bridge's\n"
                    "latency delays it: elapsed seconds of the whole operation\n");
        const int delays[] = {0, 1, 16};
        std::printf("%-9s %-5s %7s", "chip", "op", "units");
        for (int d : delays)
            std::printf(" %8d ms", d);
        std::printf("\n");
        for (const QByteArray& chip : chips.empty() ? std::vector<QByteArray>{"ATMega8", "ATMega64"} : chips) {
            std::vector<std::vector<Result>> byDelay;
            for (int d : delays)
                byDelay.push_back(RunChip(chip.constData(), throttle + QStringList{QStringLiteral("--delay-ms"),
                                                                                  QString::number(d)}));
            for (std::size_t op = 0; op < 2; ++op) {
                if (byDelay[0].size() <= op)
                    continue;
                const Result& first = byDelay[0][op];
                std::printf("%-9s %-5s %7lld", first.chip, first.op, (long long)first.units);
                for (const auto& results : byDelay) {
                    if (results.size() > op)
                        std::printf(" %9.1f%s", results[op].elapsed, results[op].ok ? " " : "!");
                    else
                        std::printf(" %10s", "-");
                }
                std::printf("\n");
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
